#pragma once

// Runs the built `dovrel` command without a shell, its streams through files
// (a pipe could fill up), for the tests of the command line.

#include "TestCompany.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace dovrel::test {

struct CliResult {
    int code = -1; // the exit code; -2 when the command was killed for taking too long
    std::string out;
    std::string err;
};

// Starts the program with the arguments and the standard streams of files;
// 0 when it could not be started.
inline pid_t Start(const std::string& program, const std::vector<std::string>& args,
                   const posix_spawn_file_actions_t& files) {
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), &files, nullptr, argv.data(), environ) != 0)
        return 0;
    return pid;
}

// The exit code of a started program: -2 when it had not ended in time (it
// is killed then), -1 when a signal ended it.
inline int ExitCode(pid_t pid, bool ended, int status) {
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -2;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program with these arguments and standard input, in this process's
// environment. A program still running after timeoutSeconds is killed.
// Standard output goes to stdoutPath when one is given (it is not read back).
inline CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input = "", int timeoutSeconds = 60,
                            const std::string& stdoutPath = "") {
    TempDir dir;
    std::string in = (dir.path() / "in").string(),
                out = stdoutPath.empty() ? (dir.path() / "out").string() : stdoutPath,
                err = (dir.path() / "err").string();
    std::ofstream(in, std::ios::binary) << input;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT, 0600);
    CliResult result;
    int status = 0;
    if (pid_t pid = Start(program, args, files)) {
        pid_t done = 0;
        for (int waited = 0; (done = waitpid(pid, &status, WNOHANG)) == 0; ++waited) {
            if (waited == timeoutSeconds * 100)
                break;
            usleep(10'000);
        }
        result.code = ExitCode(pid, done != 0, status);
    }
    posix_spawn_file_actions_destroy(&files);
    result.out = stdoutPath.empty() ? ReadAll(out) : "";
    result.err = ReadAll(err);
    return result;
}

// The built `dovrel` command.
inline CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "",
                        int timeoutSeconds = 60, const std::string& stdoutPath = "") {
    return RunProgram(DOVREL_CLI, args, input, timeoutSeconds, stdoutPath);
}

// The command with its standard output on a terminal (a pseudo-terminal that
// this process reads), standard error as RunCli's. out is what the terminal got.
inline CliResult RunCliOnTerminal(const std::vector<std::string>& args) {
    CliResult result;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return result;
    // Held open here too, so that reading after the command ends gives what
    // is left rather than an error.
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    TempDir dir;
    std::string err = (dir.path() / "err").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, slave, 1);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT, 0600);
    if (pid_t pid = Start(DOVREL_CLI, args, files)) {
        int status = 0;
        bool ended = false;
        for (int rounds = 0; rounds < 6000; ++rounds) {
            pollfd ready{master, POLLIN, 0};
            if (poll(&ready, 1, 10) > 0) {
                char buffer[4096];
                ssize_t n = read(master, buffer, sizeof buffer);
                if (n > 0)
                    result.out.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (ended)
                break; // ended, and nothing more to read
            ended = waitpid(pid, &status, WNOHANG) == pid;
        }
        result.code = ExitCode(pid, ended, status);
    }
    posix_spawn_file_actions_destroy(&files);
    close(slave);
    close(master);
    result.err = ReadAll(err);
    return result;
}

} // namespace dovrel::test
