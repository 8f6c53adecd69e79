#include "platform/cairn/path.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace cairn {

bool Path::Exists() const {
    std::error_code ec;
    return !text_.empty() && fs::exists(fs::path(text_), ec);
}

std::string Path::GetDirectory() const {
    return fs::path(text_).parent_path().string();
}
std::string Path::GetName() const {
    return fs::path(text_).filename().string();
}
std::string Path::GetStem() const {
    return fs::path(text_).stem().string();
}

std::string Path::GetExtension() const {
    std::string ext = fs::path(text_).extension().string();
    return ext.empty() ? ext : ext.substr(1);
}

Path Path::WithExtension(const std::string& extension) const {
    fs::path p(text_);
    p.replace_extension(extension.empty() ? std::string() : "." + extension);
    return Path(p.string());
}

Path Path::WithName(const std::string& name) const {
    fs::path p(text_);
    p.replace_filename(name);
    return Path(p.string());
}

Path Path::Join(const std::string& name) const {
    return Path((fs::path(text_) / name).string());
}

Path Path::RecoveryName(const std::string& directory) const {
    return Path((fs::path(directory) / (GetName() + ".rec")).string());
}

Path Path::TemporaryName() const {
    static std::atomic<unsigned> counter{0};
    std::string base = text_ + ".tmp" + std::to_string(::getpid()) + "-";
    for (;;) {
        Path candidate(base + std::to_string(counter++));
        if (!candidate.Exists())
            return candidate;
    }
}

bool Path::Copy(const Path& target) const {
    std::error_code ec;
    return fs::copy_file(text_, target.text_, fs::copy_options::overwrite_existing, ec) && !ec;
}

bool Path::Delete() const {
    std::error_code ec;
    return fs::remove(text_, ec) && !ec;
}

bool Path::Rename(const Path& target) const {
    std::error_code ec;
    fs::rename(text_, target.text_, ec);
    return !ec;
}

std::int64_t Path::GetFileSize() const {
    std::error_code ec;
    auto size = fs::file_size(text_, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

tool::DateTime Path::GetDateTime() const {
    std::error_code ec;
    const auto written = fs::last_write_time(text_, ec);
    if (ec || text_.empty())
        return tool::DateTime();
    const auto system = std::chrono::file_clock::to_sys(written);
    const auto seconds =
        std::chrono::floor<std::chrono::seconds>(system).time_since_epoch().count();
    return tool::DateTime::FromUnixTime(static_cast<std::int64_t>(seconds));
}

} // namespace cairn
