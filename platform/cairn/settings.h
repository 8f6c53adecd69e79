#pragma once

#include <locale>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cairn/path.h"
#include "tarn/base/export.h"

namespace cairn {

// A store of settings by section and key, kept in memory and, when it has a file,
// in an INI-style text file:
//
//   ; comment (also "#")
//   [FILE]
//   ElementColor=255
//
// Sections and keys match without regard to ASCII letter case; blanks around keys
// and values are dropped, anything else in a value (quotes included) is kept. Lines
// the store does not understand are kept as they stand when it writes the file, and
// so are comments and the order of sections and keys. The first of two equal keys
// in a section counts.
//
// Readers take a default that they return when the key is missing; a value that is
// there but is no number reads as 0 (ConvertInt, ConvertReal). Writers change the
// memory, and then, when the store has a file, rewrite that file whole (through a
// temporary file and a rename, so a failed write leaves the old file).
class TARN_API Config {
public:
    // A store in memory only.
    Config();
    // A store over the file: reads it when it exists; writes go to it.
    explicit Config(const Path& file);
    ~Config();
    Config(const Config& other);
    Config& operator=(const Config& other);

    // Binds the store to another file (an empty path: memory only) and reads it;
    // everything held so far is dropped. Returns false when a file is named but cannot
    // be read (the store is then empty, and still writes to that file).
    bool Load(const Path& file);
    const Path& GetFile() const;

    bool Has(std::string_view section, std::string_view key) const;
    int GetInt(std::string_view section, std::string_view key, int value = 0) const;
    double GetReal(std::string_view section, std::string_view key, double value = 0.0) const;
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view value = {}) const;
    // Writes the value into text when the key is there; text keeps its contents when
    // it is not. Returns whether the key was there.
    bool Lookup(std::string_view section, std::string_view key, std::string& text) const;

    // The setters return false only when the file could not be written; the memory
    // holds the new value either way.
    bool SetInt(std::string_view section, std::string_view key, int value);
    // The value is stored with the given number of decimals (negative: as many as it
    // needs to read back exactly).
    bool SetReal(std::string_view section, std::string_view key, double value, int decimals = -1);
    bool SetString(std::string_view section, std::string_view key, std::string_view value);

    // Holds back the writes of the setters while it lives, so that many keys cost one
    // write of the file: the setters change the memory and return true, and the file
    // is written once when the outermost batch commits or ends (a batch inside
    // another one leaves the writing to the outer one).
    class TARN_API Batch {
    public:
        explicit Batch(Config& config);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Ends the batch; the outermost one writes the file when a setter ran.
        // False when that write failed; true without a file or without changes.
        bool Commit();

    private:
        Config* config_;
    };

private:
    struct Store;
    std::unique_ptr<Store> store_;
};

// The settings of the host: one Config that the whole process shares. Its file is
// named by the host, by SetFile or, before any call of SetFile, by the environment
// variable TARN_SETTINGS, read at the first use. With neither, the settings live in
// memory and every reader returns its default.
class TARN_API Settings {
public:
    static int GetInt(std::string_view section, std::string_view key, int value = 0);
    static double GetReal(std::string_view section, std::string_view key, double value = 0.0);
    static std::string GetString(std::string_view section, std::string_view key,
                                 std::string_view value = {});
    static bool Lookup(std::string_view section, std::string_view key, std::string& text);

    // The locale under which texts of the settings are compared without regard to case.
    // It is the classic "C" locale unless the host sets another; the process's global
    // locale is never used.
    static const std::locale& GetLocale();
    static void SetLocale(const std::locale& locale);

    // Binds the settings to a file (an empty path: memory only) and reads it.
    static bool SetFile(const Path& file);
    static const Path& GetFile();
    // The shared store itself, for readers and writers that take a Config.
    static Config& GetConfig();
};

} // namespace cairn
