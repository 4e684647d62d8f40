// The process-wide table of the pictures on the console's buttons and indicators, addressed by
// fixed slot numbers: slots 0-9 and 265-572 hold the drawings of the folder "EMF" beside the
// program, slots 10-264 the numbers 1 to 255 drawn by the text-indicator cache (slot 9 + n shows
// n). Filled once when the main frame is built; afterwards users only read a slot's picture and
// never change or delete it. User-interface thread only.
#pragma once

#include <array>
#include <string>

class QPicture;
class QSvgRenderer;

inline constexpr int kEmfImageSlotCount = 573;

struct EmfImageStore {
    // Each slot's picture, or null for none. The file slots' pictures belong to the store, the
    // number slots' to the text-indicator cache.
    std::array<const QPicture*, kEmfImageSlotCount> m_hEmf{};
    // The drawing of each file slot (null elsewhere), for the buttons that draw it themselves.
    std::array<QSvgRenderer*, kEmfImageSlotCount> m_pRenderer{};

    // Fills every slot: the file slots from the folder "EMF" beside the program, the number slots
    // through the text-indicator cache (null without one).
    void LoadAll();
    // The same with the drawings of `folder`.
    void LoadAll(const std::string& folder);
    // Frees the file slots' pictures and drawings and empties those slots; the number slots are
    // left to the text-indicator cache.
    void DeleteAll();

    static bool IsFileSlot(int slot);
    // The stored picture file name of a file slot ("tx.emf"); null for the other slots.
    static const char* FileName(int slot);
};

// The single store: null until the first GetEmfImageStore and again after FreeEmfImageStore.
extern EmfImageStore* pEmfImageStore_G;

// The store, made and loaded at the first call; later calls return it as it is. Null when it
// cannot be allocated (the next call tries again).
EmfImageStore* GetEmfImageStore();
// Frees the store's pictures and the store; nothing without one.
void FreeEmfImageStore();
// The store's picture of a slot; null without a store, for a slot outside the store or an empty one.
const QPicture* StoredPicture(int slot);

namespace emf_image_store_detail {
// The folder the next GetEmfImageStore loads from instead of the one beside the program; empty
// puts the program's back (for tests).
void set_folder(const std::string& folder);
}  // namespace emf_image_store_detail
