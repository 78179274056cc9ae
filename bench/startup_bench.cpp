// Start-up of the whole program: lmbr is launched offscreen, runs its start-up,
// shows the main window, closes as a user would (LUMBRA_CLOSE_WHEN_SHOWN) and
// exits. The time per launch is an upper bound of the time to a shown window.
#include <benchmark/benchmark.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs lmbr once with the environment of this process plus the given settings;
// returns its exit status (-1 when it could not be started).
int runProgram(const std::string& settingsFolder)
{
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen", "LUMBRA_CLOSE_WHEN_SHOWN=1",
                                            "XDG_CONFIG_HOME=" + settingsFolder};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.rfind("QT_QPA_PLATFORM=", 0) != 0 && text.rfind("XDG_CONFIG_HOME=", 0) != 0)
            environment.push_back(text);
    }
    std::vector<char*> envp;
    for (std::string& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string program = LUMBRA_LMBR_PATH;
    char* argv[] = {program.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    pid_t child = 0;
    const int started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    // A program that waits for someone must not stall the benchmark: 10 s at most.
    int status = 0;
    for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited) {
        if (waited == 10000) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        usleep(1000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A later start: the settings file exists from an earlier run.
void BM_StartToShownWindow(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "lumbra_startup_bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    if (runProgram(folder.string()) != 0) {
        state.SkipWithError("lmbr did not start");
        return;
    }
    for (auto _ : state) {
        if (runProgram(folder.string()) != 0) {
            state.SkipWithError("lmbr failed");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartToShownWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The first start: every setting is written back with its default.
void BM_FirstStartToShownWindow(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "lumbra_startup_bench_first";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        state.ResumeTiming();
        if (runProgram(folder.string()) != 0) {
            state.SkipWithError("lmbr failed");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FirstStartToShownWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

BENCHMARK_MAIN();
