// The end of an image of schemas 2 to 4. Those images have no fixed length: the root's stored
// pointers lead to lists of stored pointers closed by a 0, and the image ends where the tables of
// all those lists end. The walker counts the entries of every list and adds the image sizes of
// the entries and of the parts every such image holds, which gives the offset where the image's
// closing 'Z' stands and its first stored pointer names.
//
// The walker reads only inside the image it is given: a stored pointer it follows that names a
// place beyond the image throws INVALID_DBASE_POINTER, a list or record that runs past the end of
// the image, or lists that together would need more bytes than the image has, throw
// INVALID_DBASE_SIZE.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

class DbaseSizeComputer {
public:
    // The image (its bytes stay the caller's and must outlive the walker) and its schema.
    DbaseSizeComputer(std::span<const std::uint8_t> image, std::uint32_t schema);
    DbaseSizeComputer(const DbaseSizeComputer&) = delete;
    DbaseSizeComputer& operator=(const DbaseSizeComputer&) = delete;
    virtual ~DbaseSizeComputer();

    // The image offset where a schema 2 to 4 image ends (never beyond the image); no end for any
    // other schema, whose images have a fixed size.
    virtual std::optional<std::uint32_t> ComputeSize();

private:
    // The offset a stored pointer followed by the walk names.
    std::uint32_t Target(std::uint32_t storedPointer) const;
    // The stored pointer at an offset.
    std::uint32_t DwordAt(std::uint64_t offset) const;
    // The stored pointer of root k.
    std::uint32_t Root(std::uint32_t k) const;
    // The offset root k names.
    std::uint32_t RootTarget(std::uint32_t k) const { return Target(Root(k)); }
    // The stored pointer at `at` inside a record of `recordSize` bytes at `record`; the whole
    // record must lie inside the image.
    std::uint32_t FieldOfRecord(std::uint32_t record, std::uint32_t recordSize, std::uint32_t at) const;
    // The number of stored pointers of the list at `list` before its 0.
    std::uint32_t ListCount(std::uint32_t list);
    // The bytes of the list at `list` with records of `recordSize` bytes: its pointers, its
    // records and its 0.
    std::uint64_t ListBytes(std::uint32_t list, std::uint32_t recordSize);
    // The number of entries of the single-id list at `list` before its closing entry.
    std::uint32_t SingleIdCount(std::uint32_t list);
    // Adds to the walked size; more than the image holds throws INVALID_DBASE_SIZE.
    void Add(std::uint64_t bytes);

    std::span<const std::uint8_t> m_image;
    std::uint32_t m_nSchema;
    std::uint64_t m_size = 0;
};
