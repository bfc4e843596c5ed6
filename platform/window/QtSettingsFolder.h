#pragma once
// Qt's file dialog keeps the folders it visited (its history, the last one
// and its side bar) in QtProject.conf among the user's settings. A program
// for private documents leaves no such trail: the settings Qt writes for
// this process go to a run folder of its own (CRunFolder), named after the
// application, in $XDG_RUNTIME_DIR (else the temporary folder), removed
// when the program ends; one left by a run that was killed is removed at
// the next start. Within the run the dialog still opens where it was left.

#include <string>

// Points Qt's user settings at this run's folder, made at the first call;
// without a folder, at a path where nothing can be written.
void KeepQtSettingsForThisRun();

// Removes the folders of Qt's settings that ended runs of the application
// left; a live run's folder stays.
void RemoveStaleQtSettingsFolders();

// The folder the run folders are made in.
std::string QtSettingsFolderBase();
