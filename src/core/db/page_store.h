// PageStore: a content-addressed store of database pages, and PagedImage: a snapshot image
// kept as a list of pages in such a store.
//
// A snapshot image is cut into pages of the database's page size; each distinct page is kept
// once however many images hold it, so checkpoints taken after cells that changed a few pages
// share everything else. Pages are filed under a hash, and a hash match is always confirmed by
// comparing the bytes: two different pages with the same hash are both kept. Bytes after the
// last whole page (an image whose length is not a multiple of the page size) stay with their
// image as they are. An image gives back exactly the bytes it was made from.
//
// Ownership: pages are counted per chunk (kChunkPages consecutive pages of one image); chunks
// are shared between images whose pages agree there, and a page is freed as soon as no chunk
// holds it (the last image holding it is dropped). Images and chunks keep their store alive.
//
// Thread safety: store() and stats() may be called from any thread at once; mu_ guards the
// index and the page counts. A PagedImage is immutable once made and may be read from any
// thread. Lock order: a caller may hold its own locks (a database's, a session's) while calling
// in; the store calls out to nothing while it holds mu_.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/db/page_hash.h"

namespace tovrel::db {

// Pages per shared chunk: large enough that an image's chunk list is short, small enough
// that one changed page copies only a small list.
inline constexpr std::size_t kChunkPages = 64;

class PageStore;

// One stored page: immutable bytes with their hash and the number of chunks that hold it.
struct StoredPage {
  std::uint64_t hash;
  std::uint32_t size;
  std::uint32_t holders;  // GUARDED_BY(PageStore::mu_)
  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(this + 1); }
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
};

// Up to kChunkPages consecutive pages of an image; holds each of its pages once.
class PageChunk {
 public:
  PageChunk(std::shared_ptr<PageStore> store, std::vector<StoredPage*> pages);
  ~PageChunk();
  PageChunk(const PageChunk&) = delete;
  PageChunk& operator=(const PageChunk&) = delete;

  const std::vector<StoredPage*>& pages() const { return pages_; }
  const PageStore* store() const { return store_.get(); }

 private:
  std::shared_ptr<PageStore> store_;
  std::vector<StoredPage*> pages_;
};

// A snapshot image as pages of a store. Empty (size 0) stands for the empty image.
class PagedImage {
 public:
  PagedImage() = default;

  // The length of the image in bytes.
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The page size it was cut by (0: not cut, every byte is in the tail).
  std::size_t pageSize() const { return pageSize_; }

  // Writes the image's size() bytes to out.
  void copyTo(std::uint8_t* out) const;
  // The image as one byte vector.
  std::vector<std::uint8_t> bytes() const;

 private:
  friend class PageStore;
  std::size_t size_ = 0;
  std::size_t pageSize_ = 0;
  std::vector<std::shared_ptr<const PageChunk>> chunks_;
  std::vector<std::uint8_t> tail_;  // the bytes after the last whole page
};

class PageStore : public std::enable_shared_from_this<PageStore> {
 public:
  // A new empty store; hash files its pages (tests pass one that collides on purpose).
  static std::shared_ptr<PageStore> create(PageHash hash = hashPage);

  ~PageStore();
  PageStore(const PageStore&) = delete;
  PageStore& operator=(const PageStore&) = delete;

  // Keeps the bytes as an image cut into pages of pageSize bytes (0: all bytes stay in the
  // image's tail). like, when given, is an image of this store that probably agrees with the
  // bytes in most places (the previous checkpoint of the same database): its pages are
  // compared first, position by position, and every chunk it agrees with is shared without
  // hashing. Any other page is looked up by hash and bytes, and stored when new.
  PagedImage store(std::span<const std::uint8_t> bytes, std::size_t pageSize, const PagedImage* like = nullptr);

  struct Stats {
    std::size_t pages = 0;  // distinct pages held
    std::size_t bytes = 0;  // their bytes
  };
  Stats stats() const;

 private:
  friend class PageChunk;
  explicit PageStore(PageHash hash) : hash_(hash) {}

  // The stored page with these bytes, held once more, or a new stored copy held once.
  // REQUIRES: mu_ held.
  StoredPage* internLocked(const std::uint8_t* data, std::size_t size, std::uint64_t hash);
  // Lets go of one hold on each page; frees the pages no chunk holds any more.
  void release(const std::vector<StoredPage*>& pages);

  const PageHash hash_;
  mutable std::mutex mu_;
  std::unordered_multimap<std::uint64_t, StoredPage*> index_;  // GUARDED_BY(mu_); owns the pages
  std::size_t bytes_ = 0;                                      // GUARDED_BY(mu_)
};

}  // namespace tovrel::db
