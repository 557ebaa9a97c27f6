#pragma once
// skxhost sprawdz: a driver library checked against every rule of the host interface. Each rule
// that calls into the driver runs in a process of its own (skxhost started again with the hidden
// command "regula"), so that a driver that crashes or lets an exception out cannot take the
// check down with it: the parent judges the child's end and names the entry point it died in.
#include <set>
#include <string>
#include <vector>

namespace skxhost {

struct ConformanceRule {
    const char* id;          // as the lines and --json name it
    const char* description; // UTF-8, what the rule asks of the driver
    bool ownProcess;         // false: judged from what the other rules' processes saw
};

// In the order they are checked and shown.
const std::vector<ConformanceRule>& ConformanceRules();

// The id of the rule under which every escaped exception and crash is reported.
inline constexpr const char* kExceptionRule = "wyjatki";

// What the child process writes to its result file, one line each (Windows-1250, fields by tab):
//   W <entry point>         about to call it        Z             it returned
//   B <rule> <text>         the rule is broken      E <entry> <t> an exception left the entry point
//   L <text>                the library cannot be loaded (exit code 2 follows)
//   K                       the child finished its rule

struct CheckOptions {
    std::string driver; // Windows-1250
    bool json = false;
    int timeoutSeconds = 300; // per rule process
};

// The parent: runs every rule, prints the report. 0 every rule holds, 1 a rule is broken, 2 the
// driver cannot be loaded.
int RunConformance(const CheckOptions& options);

// The child: checks one rule against the driver and writes what it saw to resultFile. workDir is
// the exchange folder the host gives the driver (with a separator at its end); entry points in
// skip are not called (one of them crashed this rule's process before).
int RunConformanceRule(const std::string& driver, const std::string& rule, const std::string& resultFile,
                       const std::string& workDir, const std::set<std::string>& skip);

} // namespace skxhost
