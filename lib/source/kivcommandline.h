// The command words: "verbose" in any letter case; anything else is reported (when verbose) and ignored.
#ifndef KIVCOMMANDLINE_H
#define KIVCOMMANDLINE_H

// Each argument is split again on blanks and tabs; the words are what counts.
void KivReadCommandLine(int argc, const char* const* argv);
// Makes the program's own folder the working folder when the current one holds no Levels/.
void KivChooseWorkingFolder();

#endif
