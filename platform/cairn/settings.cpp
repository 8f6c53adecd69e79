/*
 * Keeps INI-style settings in memory as sections of lines and rewrites the file from them after a
 * change. Load reads the whole text and hands it to Parse, while the readers look keys up through
 * Store::Find. The setters meet in SetString, which changes the memory through Store::Set and then
 * saves, unless an open Batch holds the write back until its Commit. The static Settings calls
 * forward to one shared Config, made at first use, and to one locale kept beside it.
 */
#include "platform/cairn/settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/cairn/convert.h"
#include "platform/cairn/replacefile.h"

namespace cairn {
namespace {

// Section names in Matches and keys in Find and Set go through this one test, so reading and
// writing agree on which line a name means.
bool SameName(std::string_view a, std::string_view b) {
    return Equal(a, b, 0);
}

// The result is a view into the argument, valid as long as that text lives.
std::string_view Stripped(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

// The file as it was read, line by line, so that writing it back keeps what the
// store does not own. A line with a key is written from key and value once it has
// been changed, and as it stood before that.
struct Config::Store {
    struct Line {
        std::string raw;
        std::string key; // empty: a comment, a blank or a line not understood
        std::string value;
        bool changed = false;
    };
    struct Section {
        std::string name;
        std::string header; // the "[name]" line; empty for the lines before any section
        std::vector<Line> lines;
    };

    Path file;
    // Holds at least one section at all times: the first has no header and takes the lines before
    // any "[name]" line. Parse relies on this when it appends to sections.back().
    std::vector<Section> sections{Section{}};
    int batches = 0;      // open batches: writes wait while any is open
    bool pending = false; // a setter ran while writes waited

    // An empty name asks for the headerless first section. The test goes by the header and not the
    // name, because a "[]" line gives an empty name too and must not be taken for that section.
    static bool Matches(const Section& s, std::string_view section) {
        return section.empty() ? s.header.empty() : !s.header.empty() && SameName(s.name, section);
    }

    // Only the first section of a name counts, like the first key of a name.
    const Line* Find(std::string_view section, std::string_view key) const {
        // The pointer returned aims into the vectors of the store, so the next Set, Parse or
        // assignment may leave it dangling; callers copy the value out at once.
        for (const Section& s : sections) {
            if (!Matches(s, section))
                continue;
            for (const Line& line : s.lines)
                if (!line.key.empty() && SameName(line.key, key))
                    return &line;
            return nullptr;
        }
        return nullptr;
    }

    void Set(std::string_view section, std::string_view key, std::string_view value) {
        Section* target = nullptr;
        for (Section& s : sections) {
            if (Matches(s, section)) {
                target = &s;
                break;
            }
        }
        if (!target) {
            Section s;
            s.name = std::string(section);
            s.header = "[" + s.name + "]";
            sections.push_back(std::move(s));
            // Taken after the push_back, which may move the sections to new memory.
            target = &sections.back();
        }
        std::size_t after = 0; // behind the last key line, before trailing blanks
        for (std::size_t i = 0; i < target->lines.size(); ++i) {
            Line& line = target->lines[i];
            if (line.key.empty())
                continue;
            if (SameName(line.key, key)) {
                // The key keeps the spelling it has in the file; the value alone is replaced.
                line.value = std::string(value);
                line.changed = true;
                return;
            }
            // With the lines "a=1", "b=2" and two blanks, after ends as 2, so a new key lands
            // behind "b=2" and the blanks still close the section. Without any key it stays 0 and
            // the new line goes right below the header.
            after = i + 1;
        }
        Line line;
        line.key = std::string(key);
        line.value = std::string(value);
        line.changed = true;
        target->lines.insert(target->lines.begin() + static_cast<std::ptrdiff_t>(after),
                             std::move(line));
    }

    void Parse(const std::string& text) {
        sections.assign(1, Section{});
        std::istringstream in(text);
        std::string raw;
        while (std::getline(in, raw)) {
            // Load opens the file in binary mode, so a line ending in CR LF still carries its '\r'
            // here.
            if (!raw.empty() && raw.back() == '\r')
                raw.pop_back();
            const std::string_view t = Stripped(raw);
            if (!t.empty() && t.front() == '[' && t.find(']') != std::string_view::npos) {
                Section s;
                // For "[FILE]" the bracket is found at 5, so 4 characters from position 1 make the
                // name. Text behind the bracket stays in the header, which keeps the raw line.
                s.name = std::string(Stripped(t.substr(1, t.find(']') - 1)));
                s.header = raw;
                sections.push_back(std::move(s));
                continue;
            }
            Line line;
            line.raw = raw;
            // The first '=' divides the line: " Path = a=b " gives the key "Path" and the value
            // "a=b". A line such as "=x" ends with an empty key and so counts as not understood.
            const auto eq = t.find('=');
            if (!t.empty() && t.front() != ';' && t.front() != '#' &&
                eq != std::string_view::npos) {
                line.key = std::string(Stripped(t.substr(0, eq)));
                line.value = std::string(Stripped(t.substr(eq + 1)));
            }
            sections.back().lines.push_back(std::move(line));
        }
    }

    std::string Text() const {
        std::string out;
        for (const Section& s : sections) {
            if (!s.header.empty())
                out += s.header + '\n';
            // An untouched line goes out from raw with its own spacing; a changed one is rebuilt,
            // so "Color = 1" set to 2 becomes "Color=2".
            for (const Line& line : s.lines)
                out += (line.changed ? line.key + '=' + line.value : line.raw) + '\n';
        }
        return out;
    }

    bool Save() const {
        if (file.Empty())
            return true;
        // Nothing replaces the file before Commit, so a failed Open returns with the old file in
        // place.
        ReplaceFile replace(file);
        if (!replace.Open())
            return false;
        const std::string text = Text();
        replace.Stream().write(text.data(), static_cast<std::streamsize>(text.size()));
        return replace.Commit();
    }
};

Config::Config() : store_(std::make_unique<Store>()) {}

Config::Config(const Path& file) : Config() {
    Load(file);
}

Config::~Config() = default;

// A copy has no batch of its own open: the batches belong to the store they were
// opened on.
Config::Config(const Config& other) : store_(std::make_unique<Store>(*other.store_)) {
    store_->batches = 0;
    store_->pending = false;
}

Config& Config::operator=(const Config& other) {
    if (this != &other) {
        // The count belongs to the Batch objects open on this store, which will still lower it.
        // Taking over a 0 from the other store while one is open here would drive it to -1 at that
        // batch's Commit.
        const int batches = store_->batches;
        const bool pending = store_->pending;
        *store_ = *other.store_;
        store_->batches = batches;
        store_->pending = pending;
    }
    return *this;
}

bool Config::Load(const Path& file) {
    // File and sections are set before anything can fail, so an early return leaves an empty store
    // bound to the new file. A file that does not exist is no failure.
    store_->file = file;
    store_->sections.assign(1, Store::Section{});
    if (file.Empty() || !file.Exists())
        return true;
    std::ifstream in(file.String(), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    // The test looks at in, not at text: inserting an empty file sets the failbit of text, and
    // such a file must load as an empty store.
    if (in.bad())
        return false;
    store_->Parse(text.str());
    return true;
}

const Path& Config::GetFile() const {
    return store_->file;
}

bool Config::Has(std::string_view section, std::string_view key) const {
    return store_->Find(section, key) != nullptr;
}

int Config::GetInt(std::string_view section, std::string_view key, int value) const {
    const auto* line = store_->Find(section, key);
    return line ? ConvertInt(line->value, 0, 10) : value;
}

double Config::GetReal(std::string_view section, std::string_view key, double value) const {
    const auto* line = store_->Find(section, key);
    return line ? ConvertReal(line->value, 0) : value;
}

std::string Config::GetString(std::string_view section, std::string_view key,
                              std::string_view value) const {
    const auto* line = store_->Find(section, key);
    return std::string(line ? std::string_view(line->value) : value);
}

bool Config::Lookup(std::string_view section, std::string_view key, std::string& text) const {
    const auto* line = store_->Find(section, key);
    // The return value tells a key with an empty value from a missing key, which GetString with
    // its default cannot.
    if (line)
        text = line->value;
    return line != nullptr;
}

bool Config::SetInt(std::string_view section, std::string_view key, int value) {
    return SetString(section, key, std::to_string(value));
}

bool Config::SetReal(std::string_view section, std::string_view key, double value, int decimals) {
    std::string text;
    ConvertString(text, value, decimals, 0);
    return SetString(section, key, text);
}

bool Config::SetString(std::string_view section, std::string_view key, std::string_view value) {
    // A line break in a key or value would split the line in the file.
    std::string cleanKey(Stripped(key));
    std::string cleanValue(Stripped(value));
    for (std::string* s : {&cleanKey, &cleanValue})
        for (char& c : *s)
            if (c == '\n' || c == '\r')
                c = ' ';
    // The memory changes before the batch is looked at, so readers see the new value even while
    // the write waits.
    store_->Set(section, cleanKey, cleanValue);
    if (store_->batches > 0) {
        store_->pending = true;
        return true;
    }
    return store_->Save();
}

Config::Batch::Batch(Config& config) : config_(&config) {
    ++config_->store_->batches;
}

// The result of the write is lost here; a caller who needs it calls Commit first, which turns this
// call into a no-op. The Config must outlive the batch.
Config::Batch::~Batch() {
    Commit();
}

bool Config::Batch::Commit() {
    if (!config_)
        return true;
    Store& store = *config_->store_;
    // A null pointer marks the batch as ended, so a second Commit cannot lower the count twice.
    config_ = nullptr;
    // With an outer and an inner batch the count is 2: the inner Commit brings it to 1 and returns
    // with pending still set, the outer one brings it to 0 and saves.
    if (--store.batches > 0 || !store.pending)
        return true;
    store.pending = false;
    return store.Save();
}

namespace {

std::locale& SettingsLocale() {
    static std::locale locale = std::locale::classic();
    return locale;
}

} // namespace

Config& Settings::GetConfig() {
    // The initializer runs once, at the first call of any Settings function that needs the store.
    // An empty TARN_SETTINGS counts as not set.
    static Config config = [] {
        const char* file = std::getenv("TARN_SETTINGS");
        return file && *file ? Config(Path(file)) : Config();
    }();
    return config;
}

int Settings::GetInt(std::string_view section, std::string_view key, int value) {
    return GetConfig().GetInt(section, key, value);
}

double Settings::GetReal(std::string_view section, std::string_view key, double value) {
    return GetConfig().GetReal(section, key, value);
}

std::string Settings::GetString(std::string_view section, std::string_view key,
                                std::string_view value) {
    return GetConfig().GetString(section, key, value);
}

bool Settings::Lookup(std::string_view section, std::string_view key, std::string& text) {
    return GetConfig().Lookup(section, key, text);
}

const std::locale& Settings::GetLocale() {
    return SettingsLocale();
}

void Settings::SetLocale(const std::locale& locale) {
    // Assigns in place, so a reference obtained earlier from GetLocale shows the new locale.
    SettingsLocale() = locale;
}

bool Settings::SetFile(const Path& file) {
    // When this is the first use, GetConfig still reads the file named by TARN_SETTINGS; Load then
    // drops those contents.
    return GetConfig().Load(file);
}

const Path& Settings::GetFile() {
    return GetConfig().GetFile();
}

} // namespace cairn
