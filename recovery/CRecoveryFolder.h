#pragma once
// CRecoveryFolder: where the editor keeps recovery copies of unsaved work,
// $XDG_STATE_HOME/quorvane/recovery (~/.local/state/quorvane/recovery when
// the variable is unset or not an absolute path), a private folder
// (platform/file/CPrivateFolder.h) of the user's own.

#include <string>

class CRecoveryFolder {
public:
    // The folder's path for the calling user, from the environment; empty
    // when neither XDG_STATE_HOME nor HOME names an absolute path.
    static std::string Path();

    // Makes the folder and the folders above it when they are missing and
    // checks it. Returns its path, or an empty string when it cannot be
    // made or is refused, with "FOLDER: REASON" in `*pFault` when given.
    static std::string Prepare(std::string* pFault = nullptr);
};
