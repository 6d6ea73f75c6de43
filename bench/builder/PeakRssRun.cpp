// peak-rss-run <result file> <program> [arguments...]: runs the program and writes its exit
// status and peak resident set ("<exit status> <kB>") into the result file.
//
// The benchmark measures through this small process because a child's peak resident set
// counts what it shares with its parent between fork and exec: a parent with GTK loaded
// would add its own 13 MB to every figure.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <result file> <program> [arguments...]\n", argv[0]);
        return 2;
    }
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return 2;
    std::FILE* result = std::fopen(argv[1], "w");
    if (!result) return 2;
    std::fprintf(result, "%d %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss);
    return std::fclose(result) == 0 ? 0 : 2;
}
