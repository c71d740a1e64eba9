// The delay-load hook (platform/win32/src/dll_search.cpp) with read-only
// delay-import slots, as Debian 13's linker leaves them: first calls of
// several threads at once, on slots that share a page, and first calls
// from a static object's constructor made before any of default priority
// (early_first_call_helper).
//
// A store into a slot whose page is read-only is counted and let through
// (the page made writable) by a handler of the test's own, so that a fault
// fails the test instead of ending it.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <atomic>
#include <memory>
#include <vector>

#include "delay_slots.h"
#include "testkit/process.h"
#include "testkit/thread.h"
#include "testkit/window.h"

// mingw-w64's helper, which each delay-import stub calls on a first call;
// its headers do not declare it.
extern "C" FARPROC WINAPI __delayLoadHelper2(PCImgDelayDescr descriptor, FARPROC* slot);

namespace {

std::atomic<int> slotFaults{0};
std::vector<void*> slotPages;

LONG CALLBACK CountSlotFault(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record.NumberParameters < 2 ||
      record.ExceptionInformation[0] != 1) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  void* page = delayslots::PageOf(reinterpret_cast<void*>(record.ExceptionInformation[1]));
  for (void* slotPage : slotPages) {
    if (slotPage != page) continue;
    ++slotFaults;
    DWORD protection = 0;
    VirtualProtect(page, 1, PAGE_READWRITE, &protection);
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

class DelayLoadHook : public ::testing::Test {
 protected:
  void SetUp() override {
    // Functions of both DLLs that the test itself calls, so that their
    // stubs and slots are in this executable whatever the platform uses.
    volatile auto keep = &InitCommonControlsEx;
    volatile auto keepToo = &glGetError;
    static_cast<void>(keep);
    static_cast<void>(keepToo);
    for (const char* name : {"opengl32.dll", "comctl32.dll"}) {
      dlls.push_back(delayslots::FindDelayedDll(name));
      ASSERT_NE(dlls.back().descriptor, nullptr) << "no delay-import descriptor of " << name;
      ASSERT_FALSE(dlls.back().slots.empty()) << name;
      for (FARPROC* slot : dlls.back().slots) allSlots.push_back(slot);
    }
    before = delayslots::MakeReadOnly(allSlots);
    for (const auto& entry : before) slotPages.push_back(entry.first);
    slotFaults = 0;
    handler = AddVectoredExceptionHandler(1, CountSlotFault);
  }
  void TearDown() override {
    RemoveVectoredExceptionHandler(handler);
    delayslots::GiveBack(before);
    slotPages.clear();
  }

  std::vector<delayslots::TDelayedDll> dlls;
  std::vector<FARPROC*> allSlots;
  std::vector<std::pair<void*, DWORD>> before;
  void* handler = nullptr;
};

// The notifications of two first calls whose slots share a page, in the
// order that two threads give them when the second starts before the first
// has ended: the page stays open until the second has stored too.
TEST_F(DelayLoadHook, APageStaysOpenUntilTheLastFirstCallOnItHasEnded) {
  const delayslots::TDelayedDll& gl = dlls[0];
  int first = -1;
  for (std::size_t i = 0; i + 1 < gl.slots.size() && first < 0; ++i) {
    if (delayslots::PageOf(gl.slots[i]) == delayslots::PageOf(gl.slots[i + 1])) first = static_cast<int>(i);
  }
  ASSERT_GE(first, 0) << "no two opengl32 slots on one page";
  FARPROC* slotA = gl.slots[first];
  FARPROC* slotB = gl.slots[first + 1];
  ASSERT_FALSE(delayslots::Writable(slotA));
  ASSERT_NE(__pfnDliNotifyHook2, nullptr);

  auto info = [&](FARPROC* slot) {
    DelayLoadInfo made{};
    made.cb = sizeof made;
    made.pidd = gl.descriptor;
    made.ppfn = slot;
    made.szDll = gl.name;
    return made;
  };
  DelayLoadInfo a = info(slotA), b = info(slotB);
  const FARPROC valueB = *slotB;
  HANDLE aStarted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE bStarted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE aEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool openForB = false;
  {
    testkit::TThread threadA([&] {
      __pfnDliNotifyHook2(dliStartProcessing, &a);
      SetEvent(aStarted);
      WaitForSingleObject(bStarted, 10000);
      __pfnDliNotifyHook2(dliNoteEndProcessing, &a);
      SetEvent(aEnded);
    });
    testkit::TThread threadB([&] {
      WaitForSingleObject(aStarted, 10000);
      __pfnDliNotifyHook2(dliStartProcessing, &b);
      SetEvent(bStarted);
      WaitForSingleObject(aEnded, 10000);
      openForB = delayslots::Writable(slotB);
      *reinterpret_cast<volatile FARPROC*>(slotB) = valueB;  // the helper's store
      __pfnDliNotifyHook2(dliNoteEndProcessing, &b);
    });
  }
  CloseHandle(aStarted);
  CloseHandle(bStarted);
  CloseHandle(aEnded);
  EXPECT_TRUE(openForB) << "the first call that ended first closed the page of the one still under way";
  EXPECT_EQ(slotFaults.load(), 0);
  EXPECT_FALSE(delayslots::Writable(slotA)) << "the page is left writable after both";
}

// Threads resolve every slot of both DLLs at once through the toolchain's
// helper, as first calls do, each from a slot of its own onwards, round
// after round: no store faults, each slot holds its function, and every
// page is read-only again.
TEST_F(DelayLoadHook, FirstCallsOfManyThreadsAtOnceOnReadOnlySlots) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 40;
  struct TSlot {
    PCImgDelayDescr descriptor;
    FARPROC* slot;
  };
  std::vector<TSlot> slots;
  for (const delayslots::TDelayedDll& dll : dlls) {
    for (FARPROC* slot : dll.slots) slots.push_back({dll.descriptor, slot});
  }
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  {
    std::vector<std::unique_ptr<testkit::TThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.push_back(std::make_unique<testkit::TThread>([&, t] {
        WaitForSingleObject(go, 10000);
        for (int round = 0; round < kRounds; ++round) {
          for (std::size_t i = 0; i < slots.size(); ++i) {
            const TSlot& s = slots[(i + static_cast<std::size_t>(t)) % slots.size()];
            __delayLoadHelper2(s.descriptor, s.slot);
          }
        }
      }));
    }
    SetEvent(go);
  }
  CloseHandle(go);
  EXPECT_EQ(slotFaults.load(), 0) << "stores into slots whose page was closed";
  for (const delayslots::TDelayedDll& dll : dlls) {
    HMODULE module = delayslots::LoadedModule(dll);
    ASSERT_NE(module, nullptr) << dll.name;
    for (std::size_t i = 0; i < dll.slots.size(); ++i) {
      EXPECT_EQ(*dll.slots[i], GetProcAddress(module, dll.functions[i])) << dll.functions[i];
    }
  }
  for (const auto& entry : before) {
    EXPECT_FALSE(delayslots::Writable(entry.first)) << "a page of slots left writable";
  }
}

// A static object's constructor that runs before any of default priority,
// and so before anything of the platform's that a constructor could set,
// makes the program's first calls of opengl32 and comctl32 with read-only
// slots: they go through the hook, and the helper ends with status 0.
TEST(DelayLoadHookFromTheStart, AConstructorBeforeAnyOtherMakesItsFirstCallsThroughTheHook) {
  testkit::TProcess helper =
      testkit::StartProgram(testkit::ExeDirectory() + L"\\early_first_call_helper.exe", L"", L"");
  ASSERT_TRUE(helper) << "cannot start early_first_call_helper.exe, error " << helper.error;
  DWORD exitCode = 0;
  bool ended = false;
  for (int waited = 0; waited < 30000 && !ended; waited += 200) {
    ended = testkit::WaitExit(helper, 200, &exitCode);
    if (HWND box = ended ? nullptr : testkit::FindMessageBox(L"Windows exception", helper.pid, 0)) {
      const std::wstring text = testkit::MessageBoxText(box);
      testkit::Kill(helper);
      FAIL() << "the helper's first calls faulted: " << std::string(text.begin(), text.end());
    }
  }
  if (!ended) testkit::Kill(helper);
  ASSERT_TRUE(ended) << "the helper did not end";
  EXPECT_EQ(exitCode, 0u);
  CloseHandle(helper.handle);
}

}  // namespace
