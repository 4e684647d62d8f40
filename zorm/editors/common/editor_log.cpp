/*
 * Registers the editors' message texts and writes change log lines from them.
 * LoadEditorCommonStrings puts each text under its id, and the log functions look it up by that id
 * when called, so the texts must be loaded before the first line is logged.
 */
#include "zorm/editors/common/editor_log.h"

#include "support/stdstringx.h"
#include "support/string_table.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/zorm_strings.h"

namespace {

// The text takes the place of the string's %s, so "Radio 1" under kAddingEntityId logs as "Adding
// the entity [Radio 1]".
void LogWith(unsigned stringId, const std::string& text)
{
    LogToChangeLog(FormatWithText(ZormString(stringId), text));
}

}  // namespace

void LoadEditorCommonStrings()
{
    // The first entry is no log line but the question EditorDialog asks before a download closes
    // it.
    StringTable::Program().Set({
        {kCloseForDownloadQuestionId, kCloseWindowSaveQuestion},
        {kInvalidConfigurationId, "Invalid Configuration Database!"},
        {kAddingEntityId, "Adding the entity [%s]"},
        {kDeletingEntityId, "Deleting the entity [%s]"},
        // The "/n" is the system's own text, kept as it is.
        {kLiveUpdateNotInitialisedId, "Live update command sequence improperly initialized./n Aborting live update command."},
        {kPartAddedId, "[%s] added."},
        {kPartRemovedId, "[%s] removed."},
        {kPartModifiedId, "[%s] modified."},
    });
}

void LogEntityAdded(const std::string& name)
{
    LogWith(kAddingEntityId, name);
}

void LogEntityDeleted(const std::string& name)
{
    LogWith(kDeletingEntityId, name);
}

void LogPartAdded(const std::string& label)
{
    LogWith(kPartAddedId, label);
}

void LogPartRemoved(const std::string& label)
{
    LogWith(kPartRemovedId, label);
}

void LogPartModified(const std::string& label)
{
    LogWith(kPartModifiedId, label);
}

void LogInvalidConfiguration()
{
    LogToChangeLog(ZormString(kInvalidConfigurationId));
}

void LogLiveUpdateNotInitialised()
{
    LogToChangeLog(ZormString(kLiveUpdateNotInitialisedId));
}
