/*
 * Keeps the patch windows' objects in one list that owns them, at most one for each patch number.
 * GetOrCreatePatch is the way in and DestroyPatch the way out, and the bulk operations loop over
 * these two. The zoom is stored here as well as passed to the objects, so that an object made
 * later gets the same zoom as those already listed.
 */
#include "console/views/patch_database.h"

#include "console/views/patch_dlg.h"

#include <algorithm>

CPatchDatabase cPatchDatabase_G;

CPatchDatabase::~CPatchDatabase()
{
    DestroyAll();
}

CPatchDlg* CPatchDatabase::FindPatch(int patch) const
{
    const auto found = std::find_if(m_patches.begin(), m_patches.end(),
                                    [patch](const std::unique_ptr<CPatchDlg>& dialog) { return dialog->GetPatch() == patch; });
    return found != m_patches.end() ? found->get() : nullptr;
}

CPatchDlg* CPatchDatabase::GetOrCreatePatch(int patch)
{
    if (patch < 0 || patch >= CPatchDlg::kPatchCount)
        return nullptr;
    if (CPatchDlg* existing = FindPatch(patch))
        return existing;
    m_patches.push_back(std::make_unique<CPatchDlg>(patch));
    m_patches.back()->SetZoom(m_nZoom);
    // The pointer outlasts later growth of the list, which moves only the unique_ptrs, and ends
    // with DestroyPatch.
    return m_patches.back().get();
}

void CPatchDatabase::CreateAll()
{
    for (int patch = 0; patch < CPatchDlg::kPatchCount; ++patch)
        GetOrCreatePatch(patch);
}

void CPatchDatabase::DestroyPatch(CPatchDlg* patch)
{
    // Only addresses are compared, so null or an object not listed ends at the test below.
    const auto found = std::find_if(m_patches.begin(), m_patches.end(),
                                    [patch](const std::unique_ptr<CPatchDlg>& dialog) { return dialog.get() == patch; });
    if (found == m_patches.end())
        return;
    // The object goes first from the list, so that nothing its window does meanwhile finds it.
    std::unique_ptr<CPatchDlg> gone = std::move(*found);
    m_patches.erase(found);
}

void CPatchDatabase::DestroyAll()
{
    // DestroyPatch erases from the list, so the loop asks for the last element afresh instead of
    // iterating.
    while (!m_patches.empty())
        DestroyPatch(m_patches.back().get());
}

void CPatchDatabase::RecreateAll()
{
    DestroyAll();
    CreateAll();
}

void CPatchDatabase::SetPatchZoom(int percent)
{
    m_nZoom = percent;
    for (const auto& patch : m_patches)
        patch->SetZoom(percent);
}

void CPatchDatabase::UpdateImageLists()
{
    for (const auto& patch : m_patches)
        patch->ApplyImageList();
}

void CPatchDatabase::ResizeAllToMinimum()
{
    for (const auto& patch : m_patches)
        patch->ResizeToMinimum();
}
