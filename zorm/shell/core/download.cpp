/*
 * Brings the central processor's system database into the document and, when it differs from the
 * application database, offers it as the new application database. RequestDownload asks for the
 * check value, OnZurSystemDbaseCrc compares it and calls ConfirmDownload if an image is needed,
 * and the size, chunk and end handlers then fill the document's transfer image until
 * DownloadComplete loads it. The functions share the document's transfer state: mode, position,
 * announced length and schema, request purpose and the wish to enter live mode. The purpose has to
 * be stored before RequestDownload, since it decides what the check value leads to. A watchdog
 * timer, set again with each accepted chunk, restarts a transfer that stalls.
 */
#include "zorm/shell/core/download.h"

#include "support/message_box_codes.h"
#include "support/syserrx.h"
#include "zorm/dbase/buffer.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/log_error.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zur_time.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// While this is 0, RequestDownload and ConfirmDownload return before they touch the transfer
// state, and the watchdog ends a stalled transfer instead of restarting it.
int g_bZurReady = 1;

namespace {

constexpr std::uint8_t kMsgRequest = 48;
constexpr std::uint8_t kMsgChunkEcho = 49;
constexpr std::uint8_t kMsgDownloadAnswer = 54;
constexpr std::uint8_t kMsgDownloadDone = 66;
// Second byte of a download answer. The check value handler sends 0 in its place when it wants no
// image.
constexpr std::uint8_t kSendDatabase = 1;

constexpr const char* kIdenticalText =
    "System and application databases are identical.\nNo database download required.";
constexpr const char* kLiveNeedsDownloadText =
    "Live Update mode cannot be enabled yet because the system and application databases are different.\n\n"
    "Download database and enter Live Update mode?";
constexpr const char* kInvalidConfigurationText = "Invalid Configuration Database!";
constexpr const char* kEmptyConfigurationText = "Empty Configuration Database!";
constexpr const char* kLoadOlderText =
    "Different configuration database. Load system database? \nWarning: The system database was downloaded from "
    "a previous database format.\nDefault or modified values will be used for new fields.";
constexpr const char* kLoadText = "Different configuration database! Load system database?";
constexpr const char* kLinkFailureText = "Could not load the system database because there was a link failure.";

void Send(std::uint8_t type, const std::vector<std::uint8_t>& payload)
{
    SendZurFrame(type, static_cast<int>(payload.size()), payload.data());
}

int Box(const std::string& text, unsigned type = MB_OK | MB_ICONEXCLAMATION, int autoResult = IDOK,
        int timeoutSeconds = 0)
{
    return ZormFrame::Services().ShowMessageBox(text, type, autoResult, nullptr, timeoutSeconds);
}

// The box of a database made for another installation package, with its cause in the error log.
void RefuseForeignPackage(const std::string& cause)
{
    SYSERR_PRINT(4, "%s; this installation takes package %u", cause.c_str(), unsigned{kInstallationPackageCode});
    Box(kIncompatibleInstallationText);
}

// The check value's package code is not this installation's.
void RefuseForeignCheckValue(std::uint8_t package)
{
    RefuseForeignPackage("The central processor's system database is made for installation package " +
                         std::to_string(package));
}

// The handlers test this before they act on a frame, so an incompatible central processor never
// gets as far as filling the transfer image.
bool Compatible(const CZORMWinDoc& doc)
{
    return doc.m_versioning.m_bCompatible != 0;
}

// The payload of a frame whose payload is at least `minimum` bytes long, else null (logged).
const std::uint8_t* Payload(const std::uint8_t* frame, int length, int minimum, const char* what)
{
    // The length counts the frame header too: with a minimum of 4, a frame of the header plus 3
    // bytes is refused. Handlers may therefore read up to their minimum without testing again.
    if (!frame || length - kZurFrameHeaderLength < minimum) {
        SYSERR_PRINT_VALUE(4, length, what);
        return nullptr;
    }
    return frame + kZurFrameHeaderLength;
}

// The size the central processor announced is one its schema can have: the schema's image size
// for schemas 5 to 9; for schemas 2 to 4, which the schema does not fix, at least one byte and at
// most their whole image.
bool SizeFitsSchema(int schema, int size)
{
    if (schema >= 2 && schema <= 4)
        return size > 0 && size <= kOlderSchemaImageSize;
    return size == ExpectedImageSize(schema);
}

// The received image against the application database serialised in the same schema.
bool SameAsApplication(CZORMWinDoc& doc, const Buffer& received)
{
    // The comparison serialises the application database in the schema of the received image,
    // because images of different schemas cannot be compared byte for byte. A database that does
    // not fit that schema counts as different, so the caller goes on as for any other difference.
    const Dbase* application = doc.GetDbase(1);
    if (!application)
        return false;
    Buffer buffer;
    buffer.SetDbSchema(received.GetDbSchema());
    // StoreDbase gets a copy, so whatever serialising does to its argument stays out of the
    // document's own database.
    Dbase copy = *application;
    doc.SetComparing(true);
    bool stored = false;
    try {
        buffer.StoreDbase(copy);
        stored = true;
    } catch (const DbaseException& e) {
        if (e.m_eEType == DbaseException::INCOMPATIBLE_INSTALLATION)
            RefuseForeignPackage("The application database is made for another installation package");
        else if (e.m_eEType != DbaseException::INVALID_DBASE_SIZE &&
                 e.m_eEType != DbaseException::INCOMPATIBLE_FOR_BACKWARD_COMPATIBILITY)
            SYSERR_PRINT(4, "Assertion failure: %s",
                         "e.m_eEType == INVALID_DBASE_SIZE || e.m_eEType == INCOMPATIBLE_FOR_BACKWARD_COMPATIBILITY");
    }
    // Placed after the catch so that a refused store also clears the flag; left set, the document
    // would go on reporting a comparison.
    doc.SetComparing(false);
    if (!stored)
        return false;
    // Schemas 2 to 4 count their whole allocation; the others fill it.
    return buffer.Image() == received.Image();
}

}  // namespace

int ExpectedImageSize(int schema)
{
    // Images of schemas 5 and up fill their allocation; those of 2 to 4 end anywhere in theirs.
    if (schema < 5)
        return 0;
    // A schema above 9 is given the size of schema 9, so schema 12 expects the same image size as
    // 9. The 0 returned for schemas 2 to 4 means that the size is not fixed, and SizeFitsSchema
    // checks those against a range instead.
    return static_cast<int>(Buffer::ImageSizeOf(static_cast<std::uint32_t>(std::min(schema, 9))));
}

// Starts a round with the purpose the caller has left in m_nRequestPurpose. EndTransfer comes
// first because it sets the mode back to 0 and frees the old image; called after SetTransferMode
// it would undo it.
void RequestDownload()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!g_bZurReady || !SYSERR_VERIFY(doc))
        return;
    doc->EndTransfer();
    doc->SetTransferMode(1);
    Send(kMsgRequest, {0, 1, kInstallationPackageCode});
    ZormFrame::Services().SetTimer(kDownloadWatchdogTimer, kDownloadWatchdogMs);
}

// Asks for the image itself once the check value has shown a difference. The live mode wish is
// kept in the document across the whole transfer, until DownloadComplete takes it.
void ConfirmDownload(bool enterLiveAfter)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!g_bZurReady || !SYSERR_VERIFY(doc))
        return;
    doc->EndTransfer();
    doc->m_bEnterLive = enterLiveAfter ? 1 : 0;
    doc->SetTransferMode(1);
    Send(kMsgDownloadAnswer, {0, kSendDatabase});
    ZormFrame::Services().SetTimer(kDownloadWatchdogTimer, kDownloadWatchdogMs);
}

void StartSystemDatabaseDownload()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return;
    // Windows are closed before the request because the synchronise purpose asks no question: a
    // differing check value for the right package leads straight to the transfer.
    ZormFrame::Services().CloseWindowsForDownload();
    doc->m_nRequestPurpose = kPurposeSynchronise;
    RequestDownload();
}

void OnDownloadWatchdogTimer()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc) {
        ZormFrame::Services().KillTimer(kDownloadWatchdogTimer);
        return;
    }
    if (!g_bZurReady) {
        doc->EndTransfer();
        return;
    }
    doc->LogChange("Database transfer timeout. Restarting the process...");
    // The check value handler has already set the purpose back to plain, for which its switch does
    // nothing. Taking the last completed purpose lets the repeated request act again: a
    // synchronise transfer that stalls halfway through its chunks starts over as a synchronise
    // request.
    doc->m_nRequestPurpose = doc->m_nLastCompletedPurpose;
    RequestDownload();
}

// Copies without a range check of its own: the caller must have made sure that offset and length
// lie within the announced image, as OnZurDownloadChunk does. Setting the watchdog again here
// makes it measure the silence since the last chunk, not the length of the whole download.
void DoDownload(int offset, int length, const std::uint8_t* bytes)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || doc->m_nTransferMode == 0 || !doc->m_pTransferImage)
        return;
    std::memcpy(doc->m_pTransferImage.get() + offset, bytes, static_cast<std::size_t>(length));
    doc->m_nPosition += length;
    ZormFrame::Services().UpdateTransferProgress(doc->m_nPosition);
    ZormFrame::Services().SetTimer(kDownloadWatchdogTimer, kDownloadWatchdogMs);
}

// Turns the transfer image into the system database. It runs after a full download, and also when
// the check values agree, with an image built here from the application database. Both callers
// must have set the image and m_nSysDbaseLength, and m_nSysSchema must name the schema of the
// image.
void DownloadComplete()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    MainFrameState& frame = ZormFrame::State();
    if (!doc) {
        SYSERR_PRINT(4, "Assertion failure: %s", "pMainFrm && pDoc");
        return;
    }
    SYSERR_ASSERT(doc->m_nSysDbaseLength > 0);
    SYSERR_ASSERT(doc->m_nSysSchema > 0);

    // The wish is read and cleared before the first return, so a download that fails cannot leave
    // it behind for a later one.
    const bool enterLive = frame.m_bLiveUpdateAllowed && doc->m_bEnterLive;
    doc->m_bEnterLive = 0;

    Buffer received;
    received.SetDbSchema(static_cast<std::uint32_t>(doc->m_nSysSchema));
    // The image has to be handed over before EndTransfer, which frees the transfer image.
    if (!doc->m_pTransferImage || !received.SetImage(doc->m_nSysDbaseLength, doc->m_pTransferImage.get())) {
        doc->EndTransfer();
        doc->ReallocSysDbase();
        Box(kInvalidConfigurationText);
        return;
    }
    doc->EndTransfer();
    doc->ReallocSysDbase();

    Dbase* system = doc->GetDbase(0);
    try {
        received.LoadDbase(*system);
    } catch (const DbaseException& e) {
        if (e.m_eEType == DbaseException::INCOMPATIBLE_INSTALLATION) {
            RefuseForeignPackage("The received system database is made for another installation package");
            if (frame.m_bLiveUpdateAllowed)
                LeaveLiveUpdateMode();
        } else {
            SYSERR_PRINT(4, "The received system database (schema %d) cannot be loaded: %s", doc->m_nSysSchema,
                         DbaseExceptionText(e.m_eEType));
            Box(kInvalidConfigurationText);
        }
        // A load that failed may have filled some tables already, so the system database is
        // reallocated once more and none of them remain in use.
        doc->ReallocSysDbase();
        return;
    }
    if (system->m_CslsAr.GetNumDefined() == 0) {
        SYSERR_PRINT(4, "The received system database defines no console");
        Box(kEmptyConfigurationText);
        doc->ReallocSysDbase();
        return;
    }

    if (system->m_SysFeature.m_nClockSource == 0) {
        // This PC keeps the system's time: the central processor takes it, and so does the PC's
        // own clock from now on.
        SetFrameClockFromPc();
        SendTimeToZur(1);
        sZORMSettings.updateBios = true;
        if (!g_pConfigParser || !g_pConfigParser->save_settings(sZORMSettings))
            SYSERR_PRINT(4, "Assertion failure: %s", "g_pConfigParser->save_settings(sZORMSettings)");
    }

    Diagnostics().StartStatisticsPeriodTimer();
    doc->RefreshStatisticsConsoles(false);
    doc->RefreshStatisticsLines(false);
    doc->RefreshStatisticsChannels(false);
    doc->UpdateCallEventPrinter();
    doc->ReinitialiseState(frame.m_bLiveUpdateAllowed);

    // Sent once the image has loaded and defines at least one console; the refusals above return
    // without it.
    Send(kMsgDownloadDone, {});

    // Equal bytes are not enough. The comparison is made in the received schema, and an older
    // schema can leave out data that the application database holds, so a system database of an
    // older schema is treated as different even when the images match.
    const bool equal = SameAsApplication(*doc, received) && received.GetNumOfBytes() == doc->m_nSysDbaseLength &&
                       doc->m_nSysSchema == static_cast<int>(MAX_DBASE_SCHEMA);
    if (equal) {
        doc->SetModifiedFlag(false);
        return;
    }

    // The question is left out at access level 0, and when live mode is to follow, since the user
    // has then already agreed to the download. Answering No keeps the application database and
    // leaves live mode where that is allowed, because the two databases still differ.
    if (frame.m_nAccessLevel != 0 && !enterLive) {
        const char* question = doc->m_nSysSchema != static_cast<int>(MAX_DBASE_SCHEMA) ? kLoadOlderText : kLoadText;
        if (Box(question, MB_YESNO | MB_ICONQUESTION, IDNO) != IDYES) {
            if (frame.m_bLiveUpdateAllowed)
                LeaveLiveUpdateMode();
            return;
        }
    }
    // Tested after the question, because the link can go down while the box waits for an answer.
    if (!frame.m_bLinkUp) {
        Box(kLinkFailureText);
        return;
    }
    // An editor that refuses to close keeps the application database as it is: the databases
    // stay different, so live update mode is not entered either.
    if (doc->GetDbase(1) && !ZormFrame::Services().CloseAllViews())
        return;
    doc->SaveModified();
    doc->OnNewDocument();
    doc->LogChange("System Database Loaded.");
    doc->SetAppDbase(*system);
    // A database with this flag counts as modified from the start, so the user is asked to save it
    // before it goes.
    if (system->m_bAccountsDropped)
        doc->SetModifiedFlag(true);
    doc->ShowAsSystemDbase();
    // Comes last, when the application database already holds what the central processor runs.
    if (enterLive)
        EnterLiveUpdateMode();
}

// Handlers ------------------------------------------------------------------------------------

int OnZurDownloadChunk(const std::uint8_t* frame, int length)
{
    // The payload is a four-byte big-endian offset followed by the data. A result of 0 means the
    // frame was too short or there is no document; a chunk that is ignored still answers 1.
    const std::uint8_t* payload = Payload(frame, length, 4, "Download chunk too short.");
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!payload || !SYSERR_VERIFY(doc))
        return 0;
    if (!Compatible(*doc) || doc->m_nTransferMode == 0 || !doc->m_pTransferImage)
        return 1;
    // Chunks must arrive in order, each starting where the last one ended. With 1000 bytes
    // announced and 900 received, a chunk at 900 with 100 bytes is taken; one with 101 bytes, or a
    // repeat at 800, is dropped. An offset too large for an int turns negative and cannot equal
    // the position, which counts up from 0.
    const int offset = static_cast<int>(ReadBigEndian32(payload));
    const int data = length - kZurFrameHeaderLength - 4;
    // A chunk that brings nothing, or that would run past the announced image, is dropped: the
    // watchdog then starts the download again.
    if (offset != doc->m_nPosition || data <= 0 || data > doc->m_nSysDbaseLength - offset)
        return 1;
    DoDownload(offset, data, payload + 4);
    return 1;
}

// Echoes the polled offset when it equals the number of bytes received so far. With 400 bytes in,
// a poll for 400 is echoed and a poll for 600 gets no reply, which tells the sender nothing beyond
// 400 has been taken.
int OnZurChunkPoll(const std::uint8_t* frame, int length)
{
    const std::uint8_t* payload = Payload(frame, length, 4, "Chunk poll too short.");
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!payload || !SYSERR_VERIFY(doc))
        return 0;
    if (Compatible(*doc) && static_cast<int>(ReadBigEndian32(payload)) == doc->m_nPosition)
        Send(kMsgChunkEcho, {payload[0], payload[1], payload[2], payload[3]});
    return 1;
}

int OnZurDownloadEnd(const std::uint8_t* frame, int length)
{
    const std::uint8_t* payload = Payload(frame, length, 8, "Download end too short.");
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!payload || !SYSERR_VERIFY(doc))
        return 0;
    // The end counts only for a download that received the whole announced image.
    const int total = static_cast<int>(ReadBigEndian32(payload + 4));
    // The total must match both the bytes received and the announced length. An end that comes too
    // early is ignored and the transfer stays open, so the watchdog can restart it.
    if (doc->m_nTransferMode == 1 && doc->m_pTransferImage && total == doc->m_nPosition &&
        total == doc->m_nSysDbaseLength)
        DownloadComplete();
    return 1;
}

// The message's content is not read. It starts a complete round from the check value, so a change
// that makes the system database equal to the application database costs no image transfer.
int OnZurSystemDbaseChanged(const std::uint8_t* /*frame*/, int /*length*/)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return 0;
    if (Compatible(*doc))
        StartSystemDatabaseDownload();
    return 1;
}

int OnZurDownloadSize(const std::uint8_t* frame, int length)
{
    const std::uint8_t* payload = Payload(frame, length, 4, "Download size too short.");
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!payload || !SYSERR_VERIFY(doc))
        return 0;
    // The limit keeps a huge value positive through the conversion: 0x80000000 becomes 0x7FFFFFFF,
    // which SizeFitsSchema refuses for schema 3 because it exceeds 390,144 bytes.
    const int size = static_cast<int>(std::min<std::uint32_t>(ReadBigEndian32(payload), 0x7FFFFFFF));
    const int schema = doc->m_nSysSchema;
    if (!SizeFitsSchema(schema, size)) {
        doc->EndTransfer();
        if (schema >= 5 && schema <= 8)
            SYSERR_PRINT(4, "Invalid database size for schema %d, stopping transfer.", schema);
        else if (schema >= 9)
            SYSERR_PRINT(4, "Invalid database size for current schema, stopping transfer.");
        else
            SYSERR_PRINT(4, "Invalid database size for schema %d, stopping transfer.", schema);
        return 0;
    }
    if (!Compatible(*doc)) {
        doc->EndTransfer();
        return 0;
    }
    // The image must be allocated and the position set to 0 before the dialog opens, since chunks
    // arrive while it runs.
    doc->StartDownload(size);
    // The dialog runs the rest of the download; nothing of this handler follows it.
    ZormFrame::Services().ShowTransferDialog(1, size);
    return 1;
}

// Decides what a check value leads to, according to the purpose of the request. Byte 2 of the
// payload is the installation package code and bytes 3 to 6 are the CRC, big-endian; the first two
// bytes are not read.
int OnZurSystemDbaseCrc(const std::uint8_t* frame, int length)
{
    const std::uint8_t* payload = Payload(frame, length, 7, "System database check value too short.");
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!payload || !SYSERR_VERIFY(doc))
        return 0;
    const int purpose = doc->m_nRequestPurpose;
    // A purpose serves for one check value. It is reset before any box or transfer below, so a
    // further check value arriving meanwhile does not repeat the action.
    doc->m_nRequestPurpose = kPurposePlain;
    if (!Compatible(*doc)) {
        doc->EndTransfer();
        return 1;
    }
    MainFrameState& state = ZormFrame::State();
    const bool packageOk = payload[2] == kInstallationPackageCode;
    // An application database that does not fit the system schema yields 0, so it normally counts
    // as different from the central processor's.
    const bool different = ReadBigEndian32(payload + 3) != doc->ComputeAppDbaseCrc();

    switch (purpose) {
    case kPurposeSynchronise:
        if (different && packageOk) {
            ConfirmDownload(false);
        } else if (different) {
            // Declines the image of a foreign package. The system database is reallocated and live
            // mode left, since this installation cannot use what the central processor now runs.
            Send(kMsgDownloadAnswer, {0, 0});
            doc->EndTransfer();
            doc->ReallocSysDbase();
            LeaveLiveUpdateMode();
            RefuseForeignCheckValue(payload[2]);
        } else {
            // The central processor runs the application database: it becomes the system
            // database without a byte travelling.
            doc->m_nSysDbaseLength = doc->BuildUploadImage();
            // Cleared so that DownloadComplete does not enter live mode itself; that is decided
            // below. DownloadComplete also ends the transfer, which is why this branch has no
            // EndTransfer of its own.
            doc->m_bEnterLive = 0;
            DownloadComplete();
            Send(kMsgDownloadAnswer, {0, 0});
            Box(kIdenticalText, MB_OK | MB_ICONINFORMATION, IDOK, 7);
            if (!g_bLiveUpdateMode && state.m_bLiveUpdateAllowed && state.m_bLiveBeforeSwUpload)
                EnterLiveUpdateMode();
            // Cleared whether or not live mode was entered, so the flag brings it back at most
            // once.
            state.m_bLiveBeforeSwUpload = false;
        }
        doc->m_nLastCompletedPurpose = kPurposeSynchronise;
        break;
    case kPurposeUserDownload:
        doc->m_nLastCompletedPurpose = kPurposeUserDownload;
        if (different && packageOk) {
            ConfirmDownload(false);
        } else if (different) {
            doc->EndTransfer();
            RefuseForeignCheckValue(payload[2]);
        } else {
            doc->EndTransfer();
            Box(kIdenticalText, MB_OK | MB_ICONINFORMATION, IDOK, 4);
        }
        break;
    case kPurposeLiveEntry:
        // Limited to mode 1, so an upload in progress (mode 2) is not cut off by a request for
        // live mode.
        if (doc->m_nTransferMode == 1)
            doc->EndTransfer();
        if (!different) {
            // Readiness is tested before the question because ConfirmDownload would do nothing
            // without it, and the user's Yes would have no effect. With equal databases live mode
            // starts at once, without a transfer.
            EnterLiveUpdateMode();
        } else if (g_bZurReady &&
                   Box(kLiveNeedsDownloadText, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDNO) == IDYES) {
            if (packageOk)
                ConfirmDownload(true);
            else
                RefuseForeignCheckValue(payload[2]);
        }
        doc->m_nLastCompletedPurpose = kPurposeLiveEntry;
        break;
    default:
        break;
    }
    return 1;
}
