#pragma once

#include <map>
#include <string>
#include <string_view>

#include "tarn/base/export.h"

// A project record of the host: six text fields and a table of further properties
// (organisation, coordinate system ...) keyed by upper-case keyword.
class TARN_API VmProject {
public:
    // The text fields, in the order of the record.
    enum Field { Project = 0, Job, Description, Instrument, Customer, Directory, FieldCount };

    VmProject() = default;

    const std::string& GetField(Field field) const { return fields_[field]; }
    void SetField(Field field, const std::string& text) { fields_[field] = text; }

    // The property under the keyword (compared as given: keywords are upper case);
    // null when the table has none.
    const std::string* FindProperty(std::string_view keyword) const;
    void SetProperty(const std::string& keyword, const std::string& value);
    const std::map<std::string, std::string, std::less<>>& GetProperties() const {
        return properties_;
    }

private:
    std::string fields_[FieldCount];
    std::map<std::string, std::string, std::less<>> properties_;
};

// The project data of the global settings: a table of properties of its own and the
// default project, whose values stand in for fields a project leaves empty. The
// default project is not owned.
class TARN_API VmProjectData {
public:
    const VmProject* GetDefaultProject() const { return defaultProject_; }
    void SetDefaultProject(const VmProject* project) { defaultProject_ = project; }

    const std::string* FindProperty(std::string_view keyword) const;
    void SetProperty(const std::string& keyword, const std::string& value);

private:
    const VmProject* defaultProject_ = nullptr;
    std::map<std::string, std::string, std::less<>> properties_;
};
