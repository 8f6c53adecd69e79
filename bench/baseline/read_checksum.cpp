// The baseline of bench/end_to_end.sh: reads a file and sums its bytes as 64-bit
// words, either into one fresh buffer of the whole file ("whole", the way a
// program that parses from memory reads) or through one buffer of 1 MiB that is
// used again ("streamed"). Prints the sum and the seconds taken.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::uint64_t Sum(const char* bytes, std::size_t count) {
    std::uint64_t sum = 0;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        sum += word;
    }
    for (; i < count; ++i)
        sum += static_cast<unsigned char>(bytes[i]);
    return sum;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "whole" && std::string(argv[1]) != "streamed")) {
        std::fprintf(stderr, "usage: %s whole|streamed FILE\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(argv[2], O_RDONLY);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    std::uint64_t sum = 0;
    if (std::string(argv[1]) == "whole") {
        const auto size = static_cast<std::size_t>(status.st_size);
        std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, bytes.get() + got, size - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        sum = Sum(bytes.get(), got);
    } else {
        std::unique_ptr<char[]> block(new char[1 << 20]);
        for (ssize_t n; (n = ::read(fd, block.get(), 1 << 20)) > 0;)
            sum += Sum(block.get(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu %.6f\n", static_cast<unsigned long long>(sum), seconds);
    return 0;
}
