// lmbr: the program's entry. The command-line modes are parsed here; the
// interactive program is started by the ui layer.
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("lmbr 2.1\n");
            return 0;
        }
    }
    std::fprintf(stderr, "lmbr: not yet able to run\n");
    return 1;
}
