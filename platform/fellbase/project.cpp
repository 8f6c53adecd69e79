/*
 * Keeps keyword properties for a project and for the global project data in two separate tables;
 * neither look-up consults the default project.
 */
#include "platform/fellbase/project.h"

const std::string* VmProject::FindProperty(std::string_view keyword) const {
    auto found = properties_.find(keyword);
    return found == properties_.end() ? nullptr : &found->second;
}

void VmProject::SetProperty(const std::string& keyword, const std::string& value) {
    // Overwrites in place, so a pointer from FindProperty then shows the new value.
    properties_[keyword] = value;
}

const std::string* VmProjectData::FindProperty(std::string_view keyword) const {
    auto found = properties_.find(keyword);
    return found == properties_.end() ? nullptr : &found->second;
}

void VmProjectData::SetProperty(const std::string& keyword, const std::string& value) {
    properties_[keyword] = value;
}
