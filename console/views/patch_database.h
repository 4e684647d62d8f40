// The eleven patch windows (patch 0, without memory, and patches 1 to 10) and the zoom of their
// buttons. The objects live from start-up (or logout) to exit (or logout); each makes its window
// when first shown. User-interface thread only.
#pragma once

#include <memory>
#include <vector>

class CPatchDlg;

class CPatchDatabase {
public:
    CPatchDatabase() = default;
    ~CPatchDatabase();
    CPatchDatabase(const CPatchDatabase&) = delete;
    CPatchDatabase& operator=(const CPatchDatabase&) = delete;

    // The patch's window object, or null.
    CPatchDlg* FindPatch(int patch) const;
    // The patch's window object, made at the database's zoom when there is none; null for a
    // number outside 0 to 10.
    CPatchDlg* GetOrCreatePatch(int patch);
    // All eleven.
    void CreateAll();
    // The object's window destroyed when it has one, then the object.
    void DestroyPatch(CPatchDlg* patch);
    // Every object, the last first.
    void DestroyAll();
    // Eleven new empty objects in place of the old ones (logout).
    void RecreateAll();

    void SetPatchZoom(int percent);
    int GetPatchZoom() const { return m_nZoom; }
    void UpdateImageLists();
    void ResizeAllToMinimum();
    int Count() const { return static_cast<int>(m_patches.size()); }

private:
    std::vector<std::unique_ptr<CPatchDlg>> m_patches;
    int m_nZoom = 100;
};

extern CPatchDatabase cPatchDatabase_G;
