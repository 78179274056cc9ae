// The screen display on a 1600 x 1200 picture: opening the largest module up
// to its first shown screen, redrawing after a scroll by one record, End
// (read to the end, then the last screenful) on the largest module, each
// without line numbers (/0) and with them (/1), a project of one long line,
// and the scroll on a module whose comments are Japanese, shown in
// Windows-1252 and in Shift-JIS (code page 932).
#include "documents/app_host.h"
#include "documents/app_state.h"
#include "documents/file_set.h"
#include "documents/project_file.h"
#include "documents/reading_driver.h"
#include "documents/settings.h"
#include "documents/startup.h"
#include "doubles/navigation_doubles.h"
#include "engine/basiclan.h"
#include "module_generator.h"
#include "output/display.h"
#include "output/elements.h"
#include "output/output_state.h"
#include "platform/qt/display_surface.h"
#include "support/global.h"
#include "support/logging.h"
#include "support/status.h"
#include "support/strings.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using namespace lumbra;

// Only the file driver's display steps do anything: the rest belongs to windows.
class DisplayOnlyHost : public documents::AppHost {
public:
    // Loading, printing and window steps are left empty because the benchmarks draw straight into
    // the picture, with no window behind it.
    void showStartupNotice() override {}
    void closeStartupNotice() override {}
    void fillStartupValues(documents::StartupValues&) override {}
    void clearOutputState() override {}
    void loadMainWindow() override {}
    void validatePrinterFonts() override {}
    void computePrintArea() override {}
    void moveMainWindow(const documents::WindowRect&) override {}
    void validateScreenFonts() override {}
    void applyStartupStates() override {}
    void showMainWindow() override {}
    void getFilesToProcess() override {}
    int runEventLoop() override { return 0; }
    void disableControls() override {}
    void enableControls() override {}
    void setBusyPointer(bool) override {}
    void showPrintStatus(const std::string&) override {}
    void hidePrintStatus() override {}
    void parseProjectFile() override {}
    void setCaption(const std::string&) override {}
    void setRecordLabel(const std::string&) override {}
    void clearDisplay() override {}
    void processEvents() override {}
    void processProjectFile() override {}
    void resetOutputClasses() override {}
    // The display state is reset before record 1 is drawn. open() runs again and again on one
    // process-wide display, so the order matters from the second file on.
    void showFromRecord1() override
    {
        output::ResetDisplayForNewFile();
        int16_t record = 1;
        output::LmbbDisplayFile(record);
    }
    void setFileButtons(bool, bool) override {}
    bool printFile() override { return true; }
    void closeHelpViewer() override {}
    void unloadSecondaryWindows() override {}
    documents::TraceChecks traceChecks() override { return {}; }
    documents::WindowRect normalWindowRect() override { return {}; }
    void unloadMainWindow() override {}
    void endProgram() override {}
};

// Set-up shared by the benchmarks below. Members are destroyed in reverse order of declaration, so
// app, declared first, outlives the picture and the image. The display and reading state hold
// pointers to picture, bar and this object, so a Bench must stay in place for as long as anything
// is drawn.
struct Bench {
    Bench()
    {
        // Qt picks its platform plugin while the application object is constructed, so this has to
        // come first. It replaces a value already in the environment and needs no screen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these are static and not plain locals of the constructor.
        static int argc = 1;
        static char name[] = "bench_display";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
        support::zbInit();
        support::LobInit();
        if (!support::Stb.Initialized)
            support::StbInit();
        engine::BabInit(LUMBRA_DATA_DIR "/BASICLAN.KEY");
        picture = std::make_unique<platform::qt::DisplaySurface>(QSize(1600, 1200), 1.0, 96.0);
        output::Output().DisplayPicture = picture.get();
        for (int e = 1; e <= documents::ElementCount; ++e) {
            documents::ElementAttributes& a = documents::Settings().Elements[e].Attributes[documents::Display];
            a.FontName = "DejaVu Sans Mono";
            a.FontSize = 10;
            a.FontBold = e == documents::KeyWords;
            a.ForeColor = e == documents::KeyWords ? documents::Rgb(0, 0, 255) : documents::Black;
        }
        output::GetScreenFontMetrics();
        output::InstallReadingHooks();
        documents::Reading().ScrollBar = &bar;
        output::Display().ShowPicture = [this] { shown = picture->finishedImage(); };

        // Named per process: another run at the same time removes only its own files.
        const std::string run = std::to_string(::getpid());
        file = std::filesystem::temp_directory_path() / ("lumbra_bench_display_" + run + ".bas");
        // The line limit is far out of reach, so the token limit decides the size. The temporary
        // stream is closed at the end of the statement, before a benchmark opens the file; binary
        // mode keeps the CR LF pairs as generated.
        std::ofstream(file, std::ios::binary) << bench::generateModule(1000000, engine::MaxTokens - 60);
        // Every comment begins with the Shift-JIS word for "text".
        std::string japanese = bench::generateModule(1000000, engine::MaxTokens - 60);
        // The inserted word and its blank are 9 bytes, placed after the 2 bytes of the comment
        // mark. The search resumes at + 12, past the insertion and the first byte of the old
        // comment; resuming at the same quote would find it again without end.
        for (std::size_t at = japanese.find("' "); at != std::string::npos; at = japanese.find("' ", at + 12))
            japanese.insert(at + 2, "\x83\x65\x83\x4C\x83\x58\x83\x67 ");
        japaneseFile = std::filesystem::temp_directory_path() / ("lumbra_bench_display_sjis_" + run + ".bas");
        std::ofstream(japaneseFile, std::ios::binary) << japanese;
        documents::FileSet().clear();
        // The order sets the index open() takes: 1 for the plain module, 2 for the one with
        // Japanese comments.
        documents::FileSet().yFile.push_back(file.string());
        documents::FileSet().yFile.push_back(japaneseFile.string());
    }
    ~Bench()
    {
        std::filesystem::remove(file);
        std::filesystem::remove(japaneseFile);
    }

    void open(int16_t index = 1) { documents::LmbbProcessFile(host, index); }

    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<platform::qt::DisplaySurface> picture;
    testing::ScrollBarDouble bar;
    DisplayOnlyHost host;
    std::filesystem::path file;
    std::filesystem::path japaneseFile;
    QImage shown;
};

// Built on the first call, which the benchmarks make before their timed loops, so the set-up is
// not measured. The settings and the reading state are shared: what one benchmark sets stays until
// another sets it again.
Bench& bench()
{
    static Bench instance;
    return instance;
}

// The argument: 1 draws line numbers, 0 does not.
void lineNumbers(const benchmark::State& state)
{
    documents::Settings().FormatOptions[documents::Display].LineNumbers = state.range(0) != 0;
}

void BM_OpenLargestModuleToFirstScreen(benchmark::State& state)
{
    Bench& b = bench();
    lineNumbers(state);
    for (auto _ : state) {
        b.open();
        benchmark::DoNotOptimize(b.shown);
    }
    state.counters["records_read"] = documents::App().Store.RecordCount;
}
BENCHMARK(BM_OpenLargestModuleToFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opens the file once, untimed, then redraws from records 200 and 201 in turn, so that successive
// screens differ by one record.
void scrollByOneRecord(benchmark::State& state, int16_t fileIndex, bool numbered)
{
    Bench& b = bench();
    documents::Settings().FormatOptions[documents::Display].LineNumbers = numbered;
    b.open(fileIndex);
    // The flag outlives this benchmark, so BM_EndOnLargestModule sets its own value after opening
    // as well.
    documents::Reading().ReadWithoutEvents = true;
    int16_t top = 200;
    for (auto _ : state) {
        int16_t record = top;
        output::LmbbDisplayFile(record);
        top = top == 200 ? 201 : 200;
        benchmark::DoNotOptimize(b.shown);
    }
    // Both ends count: records 200 to 249 make 50.
    state.counters["records_shown"] = documents::Reading().BottomRecord - documents::Reading().TopRecord + 1;
}

void BM_ScrollByOneRecord(benchmark::State& state)
{
    scrollByOneRecord(state, 1, state.range(0) != 0);
}
BENCHMARK(BM_ScrollByOneRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The argument is the code page.
void BM_ScrollJapaneseComments(benchmark::State& state)
{
    // Set before the file is opened and put back afterwards, as the other benchmarks rely on 1252.
    // The file is the same either way: the 8 bytes of the inserted word are 8 characters in
    // Windows-1252 and 4 in Shift-JIS.
    documents::Settings().CodePage = static_cast<int>(state.range(0));
    scrollByOneRecord(state, 2, false);
    documents::Settings().CodePage = 1252;
}
BENCHMARK(BM_ScrollJapaneseComments)->Arg(1252)->Arg(932)->Unit(benchmark::kMillisecond);

void BM_EndOnLargestModule(benchmark::State& state)
{
    Bench& b = bench();
    lineNumbers(state);
    for (auto _ : state) {
        // Reaching the end leaves the whole module in the store, so it is opened anew for each
        // round, outside the timing; otherwise later rounds would not measure the reading.
        state.PauseTiming();
        b.open();
        documents::Reading().ReadWithoutEvents = false;
        state.ResumeTiming();
        // -1 is no record number: it asks for End.
        int16_t record = -1;
        output::LmbbDisplayFile(record);
        benchmark::DoNotOptimize(b.shown);
    }
    state.counters["tokens"] = documents::App().Store.TokenCount;
    state.counters["records"] = documents::App().Store.RecordCount;
}
BENCHMARK(BM_EndOnLargestModule)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A project file of one long line (a project written by a tool, or not a
// project at all): its first screen, wrapped to the picture's width.
void BM_LongProjectLine(benchmark::State& state)
{
    bench();
    std::string line;
    for (int i = 0; line.size() < static_cast<size_t>(state.range(0)); ++i)
        line += "Module" + std::to_string(i) + "; ";
    documents::FileSetShared& files = documents::FileSet();
    files.ProjectOpen = true;
    files.CurrentFile = 1;
    // Lines are counted from 1, so element 0 is an empty filler and record 1 is the long line.
    documents::Project().ProjectLines = {"", line, "LAST.BAS"};
    for (auto _ : state) {
        int16_t record = 1;
        output::LmbbDisplayFile(record);
    }
    // Leaves the lone filler and closes the project, so that later benchmarks show modules again.
    documents::Project().ProjectLines.assign(1, std::string());
    files.ProjectOpen = false;
}
// Each length doubles the one before: a time that more than doubles per step means the cost grows
// faster than the line.
BENCHMARK(BM_LongProjectLine)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
