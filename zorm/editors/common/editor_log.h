// The texts the editors share and the change-log lines they write: an entry added or deleted, a
// part of an entry added, removed or modified, a defined flag that differs without an add or a
// delete pending, and a Send Update whose bookkeeping was never set up. Each line goes to the
// document's change log (and so to the logs pane), when the document has one.
#pragma once

#include <string>

// The string ids of the editors' shared texts.
inline constexpr unsigned kCloseForDownloadQuestionId = 152;
inline constexpr unsigned kInvalidConfigurationId = 203;
inline constexpr unsigned kAddingEntityId = 514;
inline constexpr unsigned kDeletingEntityId = 526;
inline constexpr unsigned kLiveUpdateNotInitialisedId = 700;
inline constexpr unsigned kPartAddedId = 701;
inline constexpr unsigned kPartRemovedId = 702;
inline constexpr unsigned kPartModifiedId = 703;

// Adds the shared texts to the program's string table.
void LoadEditorCommonStrings();

// "Adding the entity [name]" and "Deleting the entity [name]".
void LogEntityAdded(const std::string& name);
void LogEntityDeleted(const std::string& name);
// "[label] added.", "[label] removed.", "[label] modified."
void LogPartAdded(const std::string& label);
void LogPartRemoved(const std::string& label);
void LogPartModified(const std::string& label);
// "Invalid Configuration Database!"
void LogInvalidConfiguration();
// The Send Update found nothing set up to send: the line says the update is abandoned.
void LogLiveUpdateNotInitialised();
