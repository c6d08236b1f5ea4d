// Formats the installation report: its findings by topic, each marked with how much it matters,
// then a count of errors and warnings.
#include "tools/nitro-check/installation_output.h"

#include <algorithm>
#include <string>

namespace checker {
namespace {

// Everything here is derived from a finished InstallationReport, which is read and never changed,
// so the text, the JSON and the exit status can be asked for in any order. The text and the JSON
// take their severity words from one function, and the exit status and the closing line take their
// totals from another. The text depends on findings arriving grouped by topic, while the JSON
// repeats the topic in each finding.
constexpr std::size_t kSeverityColumn = 9;

// Tools read these words in the JSON, so rewording one for the text changes that output too.
const char* SeverityName(Severity severity) {
  switch (severity) {
    case Severity::Ok:
      return "ok";
    case Severity::Note:
      return "note";
    case Severity::Warning:
      return "warning";
    case Severity::Error:
      return "error";
  }
  return "";
}

std::size_t Count(const InstallationReport& report, Severity severity) {
  return static_cast<std::size_t>(
      std::count_if(report.findings.begin(), report.findings.end(),
                    [severity](const Finding& finding) { return finding.severity == severity; }));
}

std::string Counted(std::size_t count, const char* what) {
  return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

}  // namespace

// The worst severity decides: one error among three warnings gives 2. Notes and oks do not count,
// so a report without findings gives 0.
int ExitStatus(const InstallationReport& report) {
  if (Count(report, Severity::Error) > 0) return 2;
  return Count(report, Severity::Warning) > 0 ? 1 : 0;
}

void PrintReport(const InstallationReport& report, std::ostream& out) {
  out << (report.gameFound ? "The game's folder " : "The folder ") << report.folder << "\n";
  std::string topic;
  for (const Finding& finding : report.findings) {
    // Compares only with the finding before, so a topic that came back later would get a second
    // heading.
    if (finding.topic != topic) {
      topic = finding.topic;
      out << "\n" << topic << "\n";
    }
    std::string severity = SeverityName(finding.severity);
    // Pads "ok" with seven spaces and "warning" with two; a word of nine letters or more would
    // touch the message or be cut.
    severity.resize(kSeverityColumn, ' ');
    out << "  " << severity << finding.message << "\n";
  }
  out << "\n"
      << Counted(Count(report, Severity::Error), "error") << ", "
      << Counted(Count(report, Severity::Warning), "warning") << "\n";
}

nlohmann::ordered_json ReportJson(const InstallationReport& report) {
  nlohmann::ordered_json plugins = nlohmann::ordered_json::array();
  for (const PluginFile& plugin : report.plugins) {
    // A build or load answer that is not known becomes null, which keeps "cannot be told" apart
    // from false.
    plugins.push_back(
        {{"file", plugin.name},
         {"build", plugin.build ? nlohmann::ordered_json(BuildName(*plugin.build)) : nullptr},
         {"version", plugin.version},
         {"loads", plugin.loads ? nlohmann::ordered_json(*plugin.loads) : nullptr}});
  }
  nlohmann::ordered_json findings = nlohmann::ordered_json::array();
  for (const Finding& finding : report.findings) {
    findings.push_back({{"topic", finding.topic},
                        {"severity", SeverityName(finding.severity)},
                        {"kind", finding.kind},
                        {"message", finding.message}});
  }
  return {{"folder", report.folder}, {"game", report.gameFound},  {"status", ExitStatus(report)},
          {"plugins", plugins},      {"loaders", report.loaders}, {"findings", findings}};
}

}  // namespace checker
