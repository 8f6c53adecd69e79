/*
 * Takes names apart and builds new ones through std::filesystem::path, and runs the file
 * operations through the library's error_code overloads. Apart from TemporaryName, which checks
 * whether its candidate is taken, the name methods work on the text alone and do not touch the
 * disk. In the disk methods a failed call comes back as false, -1 or a default DateTime instead of
 * a filesystem exception.
 */
#include "platform/cairn/path.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>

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

// Only the last suffix counts: "a.tar.gz" gives "gz", and ".profile" has none.
std::string Path::GetExtension() const {
    std::string ext = fs::path(text_).extension().string();
    return ext.empty() ? ext : ext.substr(1);
}

// Pass the extension without its dot: "rec" turns "site.tmf" into "site.rec", but ".rec" would
// give "site..rec". An empty one removes the extension.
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

// An absolute name replaces the path instead of being appended to it.
Path Path::Join(const std::string& name) const {
    return Path((fs::path(text_) / name).string());
}

Path Path::RecoveryName(const std::string& directory) const {
    return Path((fs::path(directory) / (GetName() + ".rec")).string());
}

Path Path::TemporaryName() const {
    // Random characters, so that no one can place a link under the name in advance;
    // a dangling link counts as taken too. Writers of files use ReplaceFile, which
    // also creates the file exclusively.
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    for (;;) {
        std::string name = text_ + ".tmp";
        // sizeof counts the closing NUL, so the index runs over 62 characters, 0 to 61.
        for (int i = 0; i < 12; ++i)
            name.push_back(kChars[device() % (sizeof kChars - 1)]);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(fs::path(name), ec)))
            return Path(name);
    }
}

bool Path::SameFile(const Path& other) const {
    std::error_code ec;
    return !text_.empty() && !other.text_.empty() && fs::equivalent(text_, other.text_, ec) && !ec;
}

bool Path::Copy(const Path& target) const {
    std::error_code ec;
    return fs::copy_file(text_, target.text_, fs::copy_options::overwrite_existing, ec) && !ec;
}

// False also when there was nothing to delete. A link is removed itself, not what it points to.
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
    // floor rounds down before 1970 too: -0.5 s becomes -1, where a plain cast would give 0.
    const auto seconds =
        std::chrono::floor<std::chrono::seconds>(system).time_since_epoch().count();
    return tool::DateTime::FromUnixTime(static_cast<std::int64_t>(seconds));
}

} // namespace cairn
