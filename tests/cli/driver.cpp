// Runs the tarn program over a file of cases and checks exit codes and output.
//
// A case starts with a line "[name]" and holds lines "key: value":
//   args:   the arguments, split at blanks ("double quotes" keep blanks)
//   exit:   the expected exit status (default 0)
//   stdout: a text the standard output must contain (may repeat)
//   !stdout: a text it must not contain
//   stderr: a text the standard error must contain (may repeat)
//   json:   PATH = VALUE: the standard output is one JSON object; the value at
//           the JSON pointer PATH (such as /extent/min/0) must equal VALUE (JSON)
//   exists: a file that must exist afterwards; missing: one that must not
//   run:    a preparatory command of the same program whose exit must be 0
//   head:   SOURCE BYTES TARGET: copies the first BYTES bytes of a file (a cut file)
//   write:  TARGET TEXT: writes a small file; in TEXT "\n" and "\r" are line ends,
//           "\t" a tab and "\0" a zero byte
//   same:   FILE FILE: the two files hold the same bytes
//   append: SOURCE TARGET: appends the bytes of a file to another
//   link:   TARGET NAME: makes NAME a symbolic link to TARGET
//   chmod:  MODE PATH: sets the mode (octal) of a file
//   mode:   MODE PATH: the mode (octal) the file must have afterwards
//   stdin:  SOURCE: the program's standard input is a pipe that carries the file
//   !stderr: a text the standard error must not contain
//   tool:   NAME: the args line runs this program (found on PATH) instead
// In every value {src} is the source tree and {work} a scratch folder emptied
// before the cases run, and "\xNN" is the byte of hexadecimal NN.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any || !word.empty())
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word.push_back(c);
        }
    }
    if (any || !word.empty())
        words.push_back(word);
    return words;
}

// Runs the program without a shell: the arguments go to execv as they are.
// With an input file, the standard input is a pipe that a second process fills.
Result Run(const std::string& program, const std::vector<std::string>& args, const fs::path& work,
           const std::string& input = {}) {
    fs::path outPath = work / ".stdout", errPath = work / ".stderr";
    std::cout.flush();
    std::cerr.flush();
    int pipeEnds[2] = {-1, -1};
    pid_t feeder = -1;
    if (!input.empty()) {
        if (pipe(pipeEnds) != 0)
            return {};
        feeder = fork();
        if (feeder == 0) {
            close(pipeEnds[0]);
            const std::string bytes = Slurp(input);
            std::size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t n = write(pipeEnds[1], bytes.data() + done, bytes.size() - done);
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            _exit(0);
        }
    }
    pid_t pid = fork();
    if (pid == 0) {
        FILE* out = std::freopen(outPath.c_str(), "w", stdout);
        FILE* err = std::freopen(errPath.c_str(), "w", stderr);
        if (!out || !err)
            _exit(127);
        if (pipeEnds[0] >= 0) {
            dup2(pipeEnds[0], 0);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (pipeEnds[0] >= 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
    }
    Result r;
    int status = 0;
    waitpid(pid, &status, 0);
    if (feeder > 0) {
        int fed = 0;
        waitpid(feeder, &fed, 0);
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = Slurp(outPath);
    r.err = Slurp(errPath);
    return r;
}

std::string Expand(std::string text, const std::string& src, const std::string& work) {
    for (auto [key, value] :
         {std::pair<std::string, std::string>{"{src}", src}, {"{work}", work}}) {
        for (std::size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, key.size(), value);
    }
    for (std::size_t at = 0; (at = text.find("\\x", at)) != std::string::npos; ++at)
        text.replace(at, 4, 1, static_cast<char>(std::stoi(text.substr(at + 2, 2), nullptr, 16)));
    return text;
}

// The program of that name on PATH; the name itself when it holds a slash.
std::string Which(const std::string& name) {
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return name;
}

struct Case {
    std::string name;
    int line = 0;
    std::vector<std::pair<std::string, std::string>> items;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: cli_cases PROGRAM CASES SOURCE WORK\n";
        return 2;
    }
    const std::string program = argv[1];
    const std::string src = argv[3];
    const fs::path work = argv[4];
    fs::remove_all(work);
    fs::create_directories(work);

    std::vector<Case> cases;
    std::ifstream in(argv[2]);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            cases.push_back({line.substr(1, line.find(']') - 1), number, {}});
            continue;
        }
        auto colon = line.find(':');
        if (cases.empty() || colon == std::string::npos) {
            std::cerr << argv[2] << ":" << number << ": not a case line\n";
            return 2;
        }
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        cases.back().items.emplace_back(line.substr(0, colon), Expand(value, src, work.string()));
    }

    std::size_t failures = 0;
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        Result r;
        int expectedExit = 0;
        bool ran = false;
        std::string input, tool;
        for (const auto& [key, value] : c.items) {
            if (key == "head") {
                auto words = Split(value);
                std::string bytes = Slurp(words.at(0));
                std::ofstream(words.at(2), std::ios::binary) << bytes.substr(
                    0, std::min<std::size_t>(bytes.size(), std::stoul(words.at(1))));
            } else if (key == "write") {
                auto blank = value.find(' ');
                std::string text = value.substr(blank + 1);
                for (auto [escape, byte] : {std::pair<const char*, char>{"\\n", '\n'},
                                            {"\\r", '\r'},
                                            {"\\t", '\t'},
                                            {"\\0", '\0'}})
                    for (std::size_t at; (at = text.find(escape)) != std::string::npos;)
                        text.replace(at, 2, 1, byte);
                std::ofstream(value.substr(0, blank), std::ios::binary) << text;
            } else if (key == "append") {
                auto words = Split(value);
                std::string bytes = Slurp(words.at(0));
                std::ofstream(words.at(1), std::ios::binary | std::ios::app) << bytes;
            } else if (key == "link") {
                auto words = Split(value);
                std::error_code ec;
                fs::remove(words.at(1), ec);
                fs::create_symlink(words.at(0), words.at(1));
            } else if (key == "chmod") {
                auto words = Split(value);
                fs::permissions(words.at(1),
                                static_cast<fs::perms>(std::stoi(words.at(0), nullptr, 8)));
            } else if (key == "stdin") {
                input = value;
            } else if (key == "tool") {
                tool = Which(value);
            } else if (key == "run") {
                Result pre = Run(program, Split(value), work);
                if (pre.status != 0)
                    problems.push_back("preparation '" + value + "' failed: " + pre.err);
            } else if (key == "args") {
                r = Run(tool.empty() ? program : tool, Split(value), work, input);
                ran = true;
            } else if (key == "exit") {
                expectedExit = std::stoi(value);
            }
        }
        if (!ran)
            problems.push_back("no args line");
        if (r.status != expectedExit)
            problems.push_back("exit " + std::to_string(r.status) + ", expected " +
                               std::to_string(expectedExit));
        for (const auto& [key, value] : c.items) {
            if (key == "stdout" && r.out.find(value) == std::string::npos)
                problems.push_back("stdout lacks '" + value + "'");
            else if (key == "!stdout" && r.out.find(value) != std::string::npos)
                problems.push_back("stdout has '" + value + "'");
            else if (key == "stderr" && r.err.find(value) == std::string::npos)
                problems.push_back("stderr lacks '" + value + "'");
            else if (key == "!stderr" && r.err.find(value) != std::string::npos)
                problems.push_back("stderr has '" + value + "'");
            else if (key == "mode") {
                auto words = Split(value);
                std::error_code ec;
                const auto perms = fs::status(words.at(1), ec).permissions();
                const auto expected = static_cast<fs::perms>(std::stoi(words.at(0), nullptr, 8));
                if (ec || (perms & fs::perms::mask) != expected)
                    problems.push_back(words.at(1) + " has not the mode " + words.at(0));
            } else if (key == "exists" && !fs::exists(value))
                problems.push_back(value + " does not exist");
            else if (key == "missing" && fs::exists(value))
                problems.push_back(value + " exists");
            else if (key == "same") {
                auto words = Split(value);
                if (words.size() != 2 || Slurp(words[0]) != Slurp(words[1]))
                    problems.push_back(value + ": the files differ");
            } else if (key == "json") {
                auto eq = value.find(" = ");
                try {
                    auto doc = nlohmann::json::parse(r.out);
                    auto pointer = nlohmann::json::json_pointer(value.substr(0, eq));
                    auto expected = nlohmann::json::parse(value.substr(eq + 3));
                    if (!doc.contains(pointer))
                        problems.push_back("json has no " + value.substr(0, eq));
                    else if (doc[pointer] != expected)
                        problems.push_back("json " + value.substr(0, eq) + " is " +
                                           doc[pointer].dump() + ", expected " + expected.dump());
                } catch (const std::exception& e) {
                    problems.push_back(std::string("json: ") + e.what());
                }
            }
        }
        if (problems.empty()) {
            std::cout << "ok    " << c.name << "\n";
        } else {
            ++failures;
            std::cout << "FAIL  " << c.name << " (line " << c.line << ")\n";
            for (const auto& p : problems)
                std::cout << "      " << p << "\n";
            std::cout << "      stdout: " << r.out.substr(0, 2000)
                      << "\n      stderr: " << r.err.substr(0, 2000) << "\n";
        }
    }
    std::cout << cases.size() - failures << " of " << cases.size() << " cases passed\n";
    return failures == 0 && !cases.empty() ? 0 : 1;
}
