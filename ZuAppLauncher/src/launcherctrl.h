#pragma once
#include <ostream>
#include <string>
#include <vector>

// Picks the newest complete "ZuRemoteMain_<version>" folder beside the launcher's own folder, clears
// surplus and unfinished version folders, and starts the main program from it.
class LauncherCtrl
{
public:
    explicit LauncherCtrl(std::ostream &trace);

    // arguments: the launcher's path first, then what is handed on unchanged to the main program.
    // Returns the program started (empty when none); the launcher does not wait for it.
    std::string initArgs(const std::string &mainProgramName, const std::vector<std::string> &arguments);

    // The sub-folders of a folder as full paths, sorted by name so that runs are repeatable.
    static std::vector<std::string> listSubFolders(const std::string &folder);

private:
    void deleteDirRecursion(const std::string &folder);
    void deleteStrayFiles(const std::string &folder);
    std::ostream &m_trace;
};
