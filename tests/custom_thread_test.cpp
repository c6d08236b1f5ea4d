// The script thread object: construction, its name, and the destructor slot with its flag.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "shell/custom_thread.h"
#include "simhost/sim_host.h"
#include "simhost/thread_slots.h"

namespace {
// The one allocation a test watches, and whether it was freed.
const void* watched = nullptr;
bool watchedFreed = false;

// Clears the flag left by an earlier test, so call this after the object is built and before the
// slot runs.
void Watch(const void* storage) {
  watched = storage;
  watchedFreed = false;
}

void Release(void* storage) {
  if (storage == watched) watchedFreed = true;
  std::free(storage);
}
}  // namespace

// Every free in this test program is seen, so a test can tell whether a slot freed its object.
void* operator new(std::size_t size) {
  // malloc(0) may return null, which would be taken for exhaustion and throw; a zero-size request
  // therefore asks for one byte.
  if (void* storage = std::malloc(size == 0 ? 1 : size)) return storage;
  throw std::bad_alloc();
}
void operator delete(void* storage) noexcept {
  Release(storage);
}
// The compiler may call the sized or the unsized form for a delete, so both must go through
// Release or a free could be missed.
void operator delete(void* storage, std::size_t) noexcept {
  Release(storage);
}

namespace {

std::vector<std::string> ThreadEvents(const sim::SimHost& host) {
  std::vector<std::string> events;
  for (const auto& call : host.Trace()) {
    // rfind with position 0 matches only at the start of the name, making this a prefix test.
    if (call.name.rfind("ScriptThread", 0) == 0) events.push_back(sim::FormatCall(call));
  }
  return events;
}

TEST(CustomThread, ConstructionNamesTheThreadAndArmsTheKeys) {
  sim::SimHost host;
  alignas(CustomThread) unsigned char storage[sizeof(CustomThread)];
  // Nonzero filler makes the keyLock check below meaningful: a constructor that left the field
  // alone would leave 0xAB bytes there, not 0.
  std::memset(storage, 0xAB, sizeof storage);

  auto* thread = new (storage) CustomThread;
  EXPECT_EQ(thread->keyLock, 0);
  EXPECT_EQ(ThreadEvents(host), (std::vector<std::string>{
                                    "frame 0  ScriptThread::ScriptThread()",
                                    "frame 0  ScriptThread::SetName(\"Nitro\")",
                                }));
  // The object lives in a local array, so the flag must be 0: destroy it, but never pass its
  // storage to operator delete.
  sim::CallDestructorSlot(thread, 0);
}

TEST(CustomThread, DestructorSlotWithTheFlagClearKeepsTheStorage) {
  sim::SimHost host;
  alignas(CustomThread) unsigned char storage[sizeof(CustomThread)];
  auto* thread = new (storage) CustomThread;
  Watch(storage);

  ScriptThread* returned = sim::CallDestructorSlot(thread, 0);

  EXPECT_EQ(static_cast<void*>(returned), static_cast<void*>(storage));
  EXPECT_FALSE(watchedFreed);
  EXPECT_EQ(ThreadEvents(host).back(), "frame 0  ScriptThread::~ScriptThread()");
}

TEST(CustomThread, DestructorSlotWithTheFlagSetFreesTheObject) {
  sim::SimHost host;
  auto* thread = new CustomThread;
  Watch(thread);

  ScriptThread* returned = sim::CallDestructorSlot(thread, 1);

  // The object is gone by now; the pointers are only compared, never dereferenced.
  EXPECT_EQ(static_cast<void*>(returned), static_cast<void*>(thread));
  EXPECT_TRUE(watchedFreed);
  EXPECT_EQ(ThreadEvents(host).back(), "frame 0  ScriptThread::~ScriptThread()");
}

}  // namespace
