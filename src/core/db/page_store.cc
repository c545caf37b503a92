/*
 * Deduplicates fixed-size pages of byte images. store() cuts bytes into pages, groups them into
 * chunks of kChunkPages, and reuses a reference image's chunks or pages where the bytes match.
 * Other pages are interned by hash and bytes in a multimap. Each StoredPage counts how many chunks
 * hold it. A chunk's destructor calls release(), which frees pages at zero; chunks hold the store
 * through shared_ptr, so the store outlives every page it owns.
 */
#include "core/db/page_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace tovrel::db {

PageChunk::PageChunk(std::shared_ptr<PageStore> store, std::vector<StoredPage*> pages)
    : store_(std::move(store)), pages_(std::move(pages)) {}

PageChunk::~PageChunk() { store_->release(pages_); }

// Plain new rather than make_shared, because the constructor is private; the store must live in a
// shared_ptr for shared_from_this in store().
std::shared_ptr<PageStore> PageStore::create(PageHash hash) { return std::shared_ptr<PageStore>(new PageStore(hash)); }

PageStore::~PageStore() {
  // Every chunk keeps its store alive, so no page is held any more here.
  for (auto& [hash, page] : index_) ::operator delete(page);
}

PagedImage PageStore::store(std::span<const std::uint8_t> bytes, std::size_t pageSize, const PagedImage* like) {
  // StoredPage records its size in 32 bits, so a larger page size falls back to 0, which keeps
  // every byte in the tail.
  if (pageSize > std::numeric_limits<std::uint32_t>::max()) pageSize = 0;
  PagedImage image;
  image.size_ = bytes.size();
  image.pageSize_ = pageSize;
  const std::uint8_t* const data = bytes.data();
  // For example, 300000 bytes at 4096 per page give 73 pages in two chunks (64 and 9) and a
  // 992-byte tail.
  const std::size_t pageCount = pageSize == 0 ? 0 : bytes.size() / pageSize;
  // Only an image of this store cut the same way can lend its pages.
  if (like != nullptr && (like->pageSize_ != pageSize || pageSize == 0 ||
                          (!like->chunks_.empty() && like->chunks_.front()->store() != this))) {
    like = nullptr;
  }

  image.chunks_.reserve((pageCount + kChunkPages - 1) / kChunkPages);
  const std::shared_ptr<PageStore> self = shared_from_this();
  std::vector<std::uint64_t> hashes;
  for (std::size_t first = 0; first < pageCount; first += kChunkPages) {
    const std::size_t count = std::min(kChunkPages, pageCount - first);
    const std::size_t chunkIndex = first / kChunkPages;
    const PageChunk* old =
        like != nullptr && chunkIndex < like->chunks_.size() ? like->chunks_[chunkIndex].get() : nullptr;
    const std::size_t oldCount = old != nullptr ? old->pages().size() : 0;

    // Pages equal to the reference's page at the same place are taken over as they are.
    std::vector<StoredPage*> pages(count, nullptr);
    // A chunk can be shared whole only if the reference chunk has the same page count and every
    // page matched; its holds are already counted, so no lock is needed.
    bool allSame = oldCount == count;
    for (std::size_t k = 0; k < count; ++k) {
      const std::uint8_t* page = data + (first + k) * pageSize;
      if (k < oldCount && std::memcmp(old->pages()[k]->bytes(), page, pageSize) == 0) {
        pages[k] = old->pages()[k];
      } else {
        allSame = false;
      }
    }
    if (allSame) {
      image.chunks_.push_back(like->chunks_[chunkIndex]);
      continue;
    }

    // The others are hashed outside the lock and then looked up (or stored) under it.
    hashes.assign(count, 0);
    for (std::size_t k = 0; k < count; ++k) {
      // Only unmatched pages are hashed, and outside mu_, so concurrent store() calls contend only
      // for the lookups.
      if (pages[k] == nullptr) hashes[k] = hash_(data + (first + k) * pageSize, pageSize);
    }
    {
      std::lock_guard<std::mutex> lock(mu_);
      for (std::size_t k = 0; k < count; ++k) {
        if (pages[k] != nullptr) {
          // A page borrowed from the reference gets one more hold because the new chunk holds it
          // too; the reference image keeps it alive until this point.
          ++pages[k]->holders;
        } else {
          pages[k] = internLocked(data + (first + k) * pageSize, pageSize, hashes[k]);
        }
      }
    }
    image.chunks_.push_back(std::make_shared<const PageChunk>(self, std::move(pages)));
  }
  image.tail_.assign(data + pageCount * pageSize, data + bytes.size());
  return image;
}

StoredPage* PageStore::internLocked(const std::uint8_t* data, std::size_t size, std::uint64_t hash) {
  auto [begin, end] = index_.equal_range(hash);
  for (auto candidate = begin; candidate != end; ++candidate) {
    StoredPage* page = candidate->second;
    // The hash only narrows the search: the bytes decide.
    if (page->size == size && std::memcmp(page->bytes(), data, size) == 0) {
      ++page->holders;
      return page;
    }
  }
  // Header and page bytes share one allocation; bytes() points just past the header.
  void* memory = ::operator new(sizeof(StoredPage) + size);
  auto* page = new (memory) StoredPage{hash, static_cast<std::uint32_t>(size), 1};
  std::memcpy(page->bytes(), data, size);
  index_.emplace(hash, page);
  bytes_ += size;
  return page;
}

void PageStore::release(const std::vector<StoredPage*>& pages) {
  std::lock_guard<std::mutex> lock(mu_);
  for (StoredPage* page : pages) {
    // Pages with equal hashes may share index entries, so the entry to erase is found by pointer,
    // not by hash.
    if (--page->holders != 0) continue;
    auto [begin, end] = index_.equal_range(page->hash);
    for (auto entry = begin; entry != end; ++entry) {
      if (entry->second == page) {
        index_.erase(entry);
        break;
      }
    }
    bytes_ -= page->size;
    ::operator delete(page);
  }
}

PageStore::Stats PageStore::stats() const {
  std::lock_guard<std::mutex> lock(mu_);
  return Stats{index_.size(), bytes_};
}

// out must have room for size() bytes: whole pages first, in chunk order, then the tail.
void PagedImage::copyTo(std::uint8_t* out) const {
  for (const auto& chunk : chunks_) {
    for (const StoredPage* page : chunk->pages()) {
      std::memcpy(out, page->bytes(), pageSize_);
      out += pageSize_;
    }
  }
  if (!tail_.empty()) std::memcpy(out, tail_.data(), tail_.size());
}

std::vector<std::uint8_t> PagedImage::bytes() const {
  std::vector<std::uint8_t> out(size_);
  copyTo(out.data());
  return out;
}

}  // namespace tovrel::db
