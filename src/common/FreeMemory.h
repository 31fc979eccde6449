#pragma once
// Handing freed memory back to the system.

// Returns to the system what freed allocations leave unused, where the C library can: otherwise
// the allocation arena keeps, for good, the room its largest pictures once took.
void ReturnFreedMemory();

// Makes every thread allocate from one arena. Each arena keeps, between pictures, the room of the
// largest picture it decoded (the C library raises its limits for handing memory back to that
// size), so an arena per fetch thread would hold an idle picture buffer each; the threads
// allocate seldom enough that sharing one costs no waiting worth the name. Called once at start,
// before any thread.
void ShareOneAllocationArena();
