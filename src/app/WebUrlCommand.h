#pragma once
// `tesmora --web-url`: the address of the strip's web page with its key, for copying into a
// browser, without a display and without the window system.

// Finds the program's folders as a normal start does and prints the address for the settings of
// its Tesmora.ini to standard output. Returns 0 when printed, 1 (with the reason on standard
// error) when the web server is not enabled or has no key yet.
int RunWebUrlCommand(int argc, char** argv);
