#pragma once

// The per-user component registry: a small tree of keys, each with named text values ("" is
// the key's default value), kept in one text file. Every change loads the file, applies the
// change under a lock and replaces the file whole, so two processes never lose each other's
// registrations.
//
// Location: the environment variable TAMREL_COM_REGISTRY when set (tests point it at their own
// file), else $XDG_CONFIG_HOME/TheTamrel/registry.ini (~/.config when XDG_CONFIG_HOME is unset).
// setPath() changes the variable for the whole process, so component libraries loaded into it
// register into the same file.

#include "platform/win/regularfd.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace com::registry {

std::string path();

// Whether the registry file can be read: Opened, or Missing (the registry is empty). Any other result
// (a folder, a pipe or a device in its place, a file larger than a settings file may be, one that
// cannot be read) means that the registry reads as empty and every change of it fails, leaving the
// file as it is.
platform::win::OpenResult fileState();
// Empty restores the default location.
void setPath(const std::string& file);

// Key paths use "\" between their parts and compare without regard to case. A change is written
// through the one writer of whole files (platform/win/wholefd.h) into the file where the system's links
// lead: a change that fails leaves the file as it was, and no new file beside it.
bool setValue(const std::string& key, const std::string& name, const std::string& value);
// Removes the key, its values and every key below it. Missing keys are no failure.
bool deleteTree(const std::string& key);
// The system's error number (errno) of the last change of this copy of the module when it failed (EIO
// for a file that could not be read), 0 when it succeeded.
int lastChangeError();
std::optional<std::string> value(const std::string& key, const std::string& name = std::string());
bool keyExists(const std::string& key);

// A number that changes whenever this process changes the registry or its location, so that what
// was looked up in it can be kept until then. Changes made by other processes are not counted.
unsigned long generation();
// Counts a change that other code of this process made to the file (a component library's own
// registration entry points write it with their own copy of this module).
void countChange();

// The registry as it is now, for several look-ups in a row.
class Snapshot
{
public:
    Snapshot();
    std::optional<std::string> value(const std::string& key, const std::string& name = std::string()) const;
    bool keyExists(const std::string& key) const;

private:
    std::shared_ptr<const void> m_tree;
};

} // namespace com::registry
