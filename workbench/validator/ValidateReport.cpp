/*
 * Turns a finished run's summary into three output formats, each written straight to a caller's
 * stream. The text and JSON writers walk the cases in their stored order, while the JUnit writer
 * first regroups them, because that format nests cases inside suites. All three take their figures
 * from the same counting methods and the same seed and status formatting, so one run gives
 * matching numbers everywhere. The summary is only read, never changed, and nothing is cached
 * between calls.
 */
#include "validator/ValidateReport.h"

#include <cinttypes>
#include <cstdio>
#include <map>

#include "desktop/Json.h"

namespace workbench::validate {
namespace {

// XML 1.0 allows no control characters but tab and newline, even escaped.
std::string XmlText(const std::string& text) {
  // The output stays pure ASCII: a byte from 0x7F up, or a forbidden control character, becomes a
  // visible escape, so a carriage return turns into the four characters \x0d and a two-byte UTF-8
  // letter into two such escapes. Text in any encoding therefore yields a well-formed document.
  std::string out;
  // The loop variable must be unsigned: a negative char would be widened by the %02x conversion to
  // eight hex digits instead of two.
  for (unsigned char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default:
        if ((c < 0x20 && c != '\n' && c != '\t') || c >= 0x7F) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
          out += buffer;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out;
}

// Pads to 16 hex digits, so 255 gives 0x00000000000000ff; with the prefix that is 18 characters,
// which fits the buffer.
std::string SeedText(uint64_t seed) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%016" PRIx64, seed);
  return buffer;
}

std::string Seconds(double seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", seconds);
  return buffer;
}

}  // namespace

size_t RunSummary::Count(CaseStatus status) const {
  size_t count = 0;
  // The comparison yields 0 or 1, so adding it counts the matches.
  for (const CaseResult& result : cases) count += result.status == status;
  return count;
}

// Skipped cases do not count against the run, and a run with no cases at all passes.
bool RunSummary::Passed() const {
  return Count(CaseStatus::Failed) + Count(CaseStatus::Crashed) + Count(CaseStatus::TimedOut) == 0;
}

size_t RunSummary::TotalSequences() const {
  size_t total = 0;
  for (const CaseResult& result : cases) {
    for (const auto& [name, count] : result.sequencesPerClass) total += count;
  }
  return total;
}

// Covers the ops of random sequences as well as those counted outside them, since Apply in the
// runner adds both to opsPerClass.
size_t RunSummary::TotalOps() const {
  size_t total = 0;
  for (const CaseResult& result : cases) {
    for (const auto& [name, count] : result.opsPerClass) total += count;
  }
  return total;
}

void WriteTextReport(const RunSummary& summary, std::ostream& out, bool verbose) {
  out << "vantrel validate " << summary.plugin << "\n";
  out << "level " << summary.level << ", seed " << SeedText(summary.seed) << " (replay with --seed "
      << SeedText(summary.seed) << ")\n\n";
  std::string group;
  for (const CaseResult& result : summary.cases) {
    // A header is printed whenever the group differs from the previous case's, so cases of one
    // group must be adjacent to share a header. It comes before the filter below, so a group whose
    // cases all passed still shows its name.
    if (result.group != group) {
      group = result.group;
      out << "== " << group << "\n";
    }
    // Without verbose only passed cases are hidden; skipped ones are still listed with their
    // reason.
    if (!verbose && result.status == CaseStatus::Passed) continue;
    out << "  " << CaseStatusName(result.status) << "  " << result.name << "  (" << Seconds(result.seconds)
        << " s)\n";
    for (const std::string& message : result.messages) {
      std::string indented = message;
      // Each newline is replaced by seven characters, the newline and six spaces, and the search
      // resumes just after them. A smaller step would find the newline it has just inserted and
      // loop forever.
      for (size_t at = 0; (at = indented.find('\n', at)) != std::string::npos; at += 7) {
        indented.replace(at, 1, "\n      ");
      }
      out << "      " << indented << "\n";
    }
    if (result.status == CaseStatus::Crashed && !result.stderrTail.empty()) {
      out << "      last output of the child:\n" << result.stderrTail << "\n";
    }
  }
  // Pairs hold sequences first and ops second. Only the "sequences" group feeds this table, and
  // sequenceOps sums the same ops so that the closing line can split the total in two.
  std::map<std::string, std::pair<size_t, size_t>> perClass;
  size_t sequenceOps = 0;
  for (const CaseResult& result : summary.cases) {
    if (result.group != "sequences") continue;
    for (const auto& [name, count] : result.sequencesPerClass) perClass[name].first += count;
    for (const auto& [name, count] : result.opsPerClass) {
      perClass[name].second += count;
      sequenceOps += count;
    }
  }
  if (!perClass.empty()) {
    out << "\nrandom sequences per class (sequences / ops, an op counting for the class it called):\n";
    for (const auto& [name, counts] : perClass) {
      out << "  " << name << ": " << counts.first << " / " << counts.second << "\n";
    }
  }
  // The subtraction below cannot wrap around, because sequenceOps is a partial sum of what
  // TotalOps adds up. With 500 ops in all and 420 in sequences, the line reports 420 and 80.
  out << "\n" << summary.cases.size() << " cases: " << summary.Count(CaseStatus::Passed) << " passed, "
      << summary.Count(CaseStatus::Failed) << " failed, " << summary.Count(CaseStatus::Crashed) << " crashed, "
      << summary.Count(CaseStatus::TimedOut) << " timed out, " << summary.Count(CaseStatus::Skipped)
      << " skipped; " << summary.TotalSequences() << " random sequences of " << sequenceOps << " ops, "
      << summary.TotalOps() - sequenceOps << " ops in the other cases; " << Seconds(summary.seconds) << " s\n";
}

void WriteJsonReport(const RunSummary& summary, std::ostream& out) {
  JsonWriter json(out);
  json.BeginObject();
  json.Key("plugin").String(summary.plugin);
  json.Key("level").String(summary.level);
  // Written as a string, since many JSON readers hold numbers as doubles and would round a seed
  // above 2^53.
  json.Key("seed").String(SeedText(summary.seed));
  json.Key("seconds").Fixed(summary.seconds, 3);
  json.Key("passed").Bool(summary.Passed());
  json.Key("sequences").Unsigned(summary.TotalSequences());
  json.Key("ops").Unsigned(summary.TotalOps());
  json.Key("cases").BeginArray();
  for (const CaseResult& result : summary.cases) {
    json.BeginObject(JsonWriter::Layout::Inline);
    json.Key("group").String(result.group).Key("name").String(result.name);
    json.Key("status").String(CaseStatusName(result.status)).Key("seconds").Fixed(result.seconds, 3);
    json.Key("messages").BeginArray();
    for (const std::string& message : result.messages) json.String(message);
    json.EndArray();
    // Iterating over the ops map alone misses no class: a sequence line adds its class to both
    // maps, while a plain ops line adds it only to this one. That is why the lookup below may find
    // nothing and then reports 0 sequences.
    if (!result.opsPerClass.empty()) {
      json.Key("classes").BeginObject();
      for (const auto& [name, ops] : result.opsPerClass) {
        const auto it = result.sequencesPerClass.find(name);
        json.Key(name).BeginObject();
        json.Key("sequences").Unsigned(it == result.sequencesPerClass.end() ? 0 : it->second);
        json.Key("ops").Unsigned(ops);
        json.EndObject();
      }
      json.EndObject();
    }
    // The key is present for each crashed case, even with empty output, and absent for other
    // statuses.
    if (result.status == CaseStatus::Crashed) json.Key("output").String(result.stderrTail);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

namespace {

// The opening tag is left unclosed at first, because a passed case ends it as an empty element
// while the other statuses put a child element inside.
void WriteJUnitCase(const CaseResult& result, std::ostream& out) {
  out << "    <testcase classname=\"" << XmlText(result.group) << "\" name=\"" << XmlText(result.name)
      << "\" time=\"" << Seconds(result.seconds) << "\"";
  std::string body;
  for (const std::string& message : result.messages) body += message + "\n";
  switch (result.status) {
    case CaseStatus::Passed:
      out << "/>\n";
      return;
    case CaseStatus::Skipped:
      out << "><skipped message=\"" << XmlText(body) << "\"/></testcase>\n";
      return;
    case CaseStatus::Failed:
      out << "><failure message=\"failed\">" << XmlText(body) << "</failure></testcase>\n";
      return;
    // Reached for crashed and timed-out cases, which JUnit counts as errors rather than failures.
    // The captured output follows the messages here, for timeouts too, unlike in the other two
    // reports.
    default:
      out << "><error message=\"" << CaseStatusName(result.status) << "\">" << XmlText(body)
          << XmlText(result.stderrTail) << "</error></testcase>\n";
      return;
  }
}

void WriteJUnitSuite(const RunSummary& summary, const std::string& group, const std::vector<const CaseResult*>& cases,
                     std::ostream& out) {
  size_t groupFailures = 0, groupErrors = 0, groupSkipped = 0;
  // The suite's time is the sum of its cases' times. With cases running side by side it can exceed
  // the run's elapsed time given on the root element: two parallel cases of 3 s make 6 s here.
  double seconds = 0.0;
  for (const CaseResult* result : cases) {
    groupFailures += result->status == CaseStatus::Failed;
    groupErrors += result->status == CaseStatus::Crashed || result->status == CaseStatus::TimedOut;
    groupSkipped += result->status == CaseStatus::Skipped;
    seconds += result->seconds;
  }
  out << "  <testsuite name=\"" << XmlText(group) << "\" tests=\"" << cases.size() << "\" failures=\""
      << groupFailures << "\" errors=\"" << groupErrors << "\" skipped=\"" << groupSkipped << "\" time=\""
      << Seconds(seconds) << "\">\n";
  out << "    <properties><property name=\"seed\" value=\"" << SeedText(summary.seed)
      << "\"/><property name=\"level\" value=\"" << XmlText(summary.level) << "\"/></properties>\n";
  for (const CaseResult* result : cases) WriteJUnitCase(*result, out);
  out << "  </testsuite>\n";
}

}  // namespace

void WriteJUnitReport(const RunSummary& summary, std::ostream& out) {
  // The map would yield groups alphabetically, so a separate list keeps them in order of first
  // appearance. Cases of a group that are scattered through the run end up in one suite. The
  // stored pointers refer into summary.cases, which must stay unchanged until the suites are
  // written.
  std::map<std::string, std::vector<const CaseResult*>> groups;
  std::vector<std::string> order;
  for (const CaseResult& result : summary.cases) {
    if (!groups.count(result.group)) order.push_back(result.group);
    groups[result.group].push_back(&result);
  }
  const size_t failures = summary.Count(CaseStatus::Failed);
  const size_t errors = summary.Count(CaseStatus::Crashed) + summary.Count(CaseStatus::TimedOut);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<testsuites name=\"vantrel validate\" tests=\"" << summary.cases.size() << "\" failures=\"" << failures
      << "\" errors=\"" << errors << "\" time=\"" << Seconds(summary.seconds) << "\">\n";
  for (const std::string& group : order) WriteJUnitSuite(summary, group, groups[group], out);
  out << "</testsuites>\n";
}

}  // namespace workbench::validate
