// The process-wide table of the pictures on the console's buttons and indicators, addressed by
// fixed slot numbers: slots 0-9 and 265-572 hold the drawings of the folder "EMF" beside the
// program, slots 10-264 the numbers 1 to 255 drawn by the text-indicator cache (slot 9 + n shows
// n). Made when the main frame is built; afterwards users only read a slot's picture and never
// change or delete it. A slot is filled when it is first read: a drawing is read from its file
// then, a number drawn then, each once, so a start costs only the pictures that are shown.
// User-interface thread only.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <memory>
#include <string>

class DrawingFolder;
class QPicture;
class QSvgRenderer;

inline constexpr int kEmfImageSlotCount = 573;

struct EmfImageStore {
    // The slots, read by number as `m_hEmf[slot]` and `m_pRenderer[slot]`: a slot read for the
    // first time is filled then. Null for a slot outside the store.
    class PictureSlots {
    public:
        explicit PictureSlots(EmfImageStore& store) : m_store(store) {}
        PictureSlots(const PictureSlots&) = delete;
        PictureSlots& operator=(const PictureSlots&) = delete;
        const QPicture* operator[](std::size_t slot) const;

    private:
        EmfImageStore& m_store;
    };
    class RendererSlots {
    public:
        explicit RendererSlots(EmfImageStore& store) : m_store(store) {}
        RendererSlots(const RendererSlots&) = delete;
        RendererSlots& operator=(const RendererSlots&) = delete;
        QSvgRenderer* operator[](std::size_t slot) const;

    private:
        EmfImageStore& m_store;
    };

    EmfImageStore();
    ~EmfImageStore();
    EmfImageStore(const EmfImageStore&) = delete;
    EmfImageStore& operator=(const EmfImageStore&) = delete;

    // Each slot's picture, or null for none. The file slots' pictures belong to the store, the
    // number slots' to the text-indicator cache.
    const PictureSlots m_hEmf{*this};
    // The drawing of each file slot (null elsewhere), for the buttons that draw it themselves.
    const RendererSlots m_pRenderer{*this};

    // Binds every slot to its picture: the file slots to the folder "EMF" beside the program, the
    // number slots to the text-indicator cache (none without one). Reads the folder's names only.
    void LoadAll();
    // The same with the drawings of `folder`.
    void LoadAll(const std::string& folder);
    // Frees the file slots' pictures and drawings and empties every slot until the next LoadAll;
    // the number slots' pictures are left to the text-indicator cache.
    void DeleteAll();
    // The slot filled now if it has not been (for a caller that wants it ready before it shows).
    void Fill(int slot);
    // Whether the slot has been filled (so reading it costs nothing).
    bool IsFilled(int slot) const;

    static bool IsFileSlot(int slot);
    // The stored picture file name of a file slot ("tx.emf"); null for the other slots.
    static const char* FileName(int slot);

private:
    std::array<const QPicture*, kEmfImageSlotCount> m_pictures{};
    std::array<QSvgRenderer*, kEmfImageSlotCount> m_renderers{};
    std::bitset<kEmfImageSlotCount> m_filled;
    std::unique_ptr<DrawingFolder> m_drawings;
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
