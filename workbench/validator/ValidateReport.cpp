/*
 * Turns the results of a validation run into a text, a JSON or a JUnit XML report. Findings folds
 * the failures of all cases into one entry per pair of fault and charged class or family, so a
 * fault seen in many cases is told once. The text and JSON writers build that list first and then
 * refer to its entries by number from 1, while the JUnit writer describes each case's failures in
 * place. The writers only read the RunSummary, and the pointers used for grouping point into its
 * cases, so it must stay alive and unchanged while a report is written.
 */
#include "validator/ValidateReport.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>

#include "desktop/Json.h"

namespace workbench::validate {
namespace {

// XML 1.0 allows no control characters but tab and newline, even escaped.
std::string XmlText(const std::string& text) {
  // Looping over unsigned char matters: as a signed char, a byte such as 0xC3 would be negative
  // and fail the range tests below.
  std::string out;
  for (unsigned char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Bytes from 0x7F up are spelt out too, so the output is plain ASCII and fits the declared
        // UTF-8 whatever encoding the text had. The two bytes C3 A9 come out as \xc3\xa9, and a
        // carriage return as \x0d.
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

// All three reports print the seed through this, with 16 digits and leading zeros: 255 becomes
// 0x00000000000000ff.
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

// Without a newline, find gives npos and substr returns the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The class a failure is charged to, when it is one of the run's classes.
std::string ChargedClass(const RunSummary& summary, const Failure& failure) {
  const std::string& culprit = failure.key.culprit;
  // With no families known, the culprit is taken at its word. Otherwise a name that is not a key
  // of the map yields an empty string, which the text report prints as "the plug-in".
  if (summary.families.empty() || summary.families.count(culprit)) return culprit;
  return {};
}

// Prefers the failure's own reproducer, then a command that reruns the whole case. The result is
// empty when the case has no id either, and the writers of text and XML then leave the reproducer
// out.
std::string Reproducer(const CaseResult& result, const Failure& failure) {
  if (!failure.key.reproducer.empty()) return failure.key.reproducer;
  return result.id.empty() ? std::string() : "vantrel validate PLUGIN --case " + result.id;
}

// Counts newlines plus one, so even an empty text has one line. Findings uses it to tell which of
// two reproducers is shorter.
size_t Lines(const std::string& text) {
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

// The cases in their groups, each group once, in the order the groups first
// come.
std::vector<std::vector<const CaseResult*>> ByGroup(const RunSummary& summary) {
  std::vector<std::vector<const CaseResult*>> groups;
  std::map<std::string, size_t> index;
  for (const CaseResult& result : summary.cases) {
    // The map holds each group's position in the vector, since the map itself would sort by name.
    // For cases of groups host, sequences, host, the third emplace finds host already present at
    // 0, adds nothing, and the case joins the first group.
    auto [it, added] = index.emplace(result.group, groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(&result);
  }
  return groups;
}

// The number (from 1) of the finding a failure belongs to.
size_t FindingNumber(const std::vector<Finding>& findings, const RunSummary& summary, const Failure& failure) {
  // Charged name and fault must be worked out just as in Findings, or a failure would not match
  // the entry it was folded into. Change both places together.
  const std::string culprit = ChargedClass(summary, failure);
  const auto family = summary.families.find(culprit);
  const std::string charged = family == summary.families.end() ? culprit : family->second;
  const std::string fault = failure.key.fault.empty() ? FirstLine(failure.message) : failure.key.fault;
  for (size_t i = 0; i < findings.size(); ++i) {
    if (findings[i].fault == fault && findings[i].charged == charged) return i + 1;
  }
  // Zero stands for no match, which is why the numbers start at 1; WriteTextCase leaves a zero
  // out.
  return 0;
}

}  // namespace

// Reads notes of the form "family A B C" and maps each of the names to the shared label "A, B and
// C"; a family of one is labelled with its bare name. Other notes are ignored, and when a name
// appears in two notes the later label replaces the earlier one.
std::map<std::string, std::string> FamiliesFromNotes(const std::vector<std::string>& notes) {
  std::map<std::string, std::string> families;
  for (const std::string& note : notes) {
    if (note.rfind("family ", 0) != 0) continue;
    std::vector<std::string> names;
    // 7 is the length of "family " with its space, so reading starts at the first name.
    size_t start = 7;
    while (start < note.size()) {
      const size_t space = note.find(' ', start);
      names.push_back(note.substr(start, space == std::string::npos ? std::string::npos : space - start));
      // A note ends the loop by moving start to its size; a single space after the last name does
      // the same and adds no empty name.
      start = space == std::string::npos ? note.size() : space + 1;
    }
    std::string label;
    for (size_t i = 0; i < names.size(); ++i) {
      // For three names the separators are nothing, a comma, then "and"; for two, nothing and
      // "and".
      label += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    for (const std::string& name : names) families[name] = label;
  }
  return families;
}

// Findings come in the order their first failure is met, and that first failure supplies the
// expected and actual texts. Only entries in `failures` are folded in, so a case that has nothing
// but messages adds no finding.
std::vector<Finding> Findings(const RunSummary& summary) {
  std::vector<Finding> findings;
  for (const CaseResult& result : summary.cases) {
    for (const Failure& failure : result.failures) {
      const std::string culprit = ChargedClass(summary, failure);
      // Classes of one family share a label, so the same fault in two of them becomes one finding,
      // while `classes` below still lists both by name.
      const auto family = summary.families.find(culprit);
      const std::string charged = family == summary.families.end() ? culprit : family->second;
      // A failure without a fault text is known by the first line of its message, so details on
      // later lines don't split one fault into several findings.
      const std::string fault = failure.key.fault.empty() ? FirstLine(failure.message) : failure.key.fault;
      auto it = std::find_if(findings.begin(), findings.end(),
                             [&](const Finding& f) { return f.fault == fault && f.charged == charged; });
      if (it == findings.end()) {
        findings.push_back({fault, charged, {}, {}, 0, result.asserts, failure.message, Reproducer(result, failure),
                            false});
        // push_back may move the vector's storage and invalidate `it`, so it is taken afresh from
        // the end.
        it = findings.end() - 1;
      }
      Finding& finding = *it;
      // Each failure counts as a sighting, even several in one case, whereas classes and cases are
      // listed once. Three failures in one case give 3 sightings in 1 case.
      ++finding.sightings;
      if (!culprit.empty() && std::find(finding.classes.begin(), finding.classes.end(), culprit) == finding.classes.end()) {
        finding.classes.push_back(culprit);
      }
      const std::string id = result.id.empty() ? result.group + "/" + result.name : result.id;
      if (std::find(finding.cases.begin(), finding.cases.end(), id) == finding.cases.end()) finding.cases.push_back(id);
      // A shrunk sequence says more than the case that showed it.
      const std::string& own = failure.key.reproducer;
      // The first failure's own reproducer replaces the case command however long it is; after
      // that only a strictly shorter one does. With own reproducers of 12, 5 and 8 lines in turn,
      // the one of 5 is kept.
      if (!own.empty() && (!finding.ownReproducer || Lines(own) < Lines(finding.reproducer))) {
        finding.reproducer = own;
        finding.ownReproducer = true;
      }
    }
  }
  return findings;
}

size_t RunSummary::Count(CaseStatus status) const {
  size_t count = 0;
  for (const CaseResult& result : cases) count += result.status == status;
  return count;
}

// Skipped cases don't count against the run, and a run without cases passes.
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

// Sums over every group, not only the random sequences; the text report subtracts those to get the
// ops of the other cases.
size_t RunSummary::TotalOps() const {
  size_t total = 0;
  for (const CaseResult& result : cases) {
    for (const auto& [name, count] : result.opsPerClass) total += count;
  }
  return total;
}

namespace {

// Puts the indent before each line, then strips trailing spaces and one final newline, because
// callers write their own line end. With an indent of two spaces, "a\nb\n" becomes "  a\n  b".
// Stripping the spaces first uncovers the newline, since the loop has just put an indent after it.
std::string Indented(const std::string& text, const std::string& indent) {
  std::string out = indent;
  for (char c : text) {
    out.push_back(c);
    if (c == '\n') out += indent;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// A case that did not pass: one line with the findings it shows; its
// messages in full only when verbose, since each finding prints its own.
void WriteTextCase(const RunSummary& summary, const std::vector<Finding>& findings, const CaseResult& result,
                   std::ostream& out, bool verbose) {
  if (!verbose && result.status == CaseStatus::Passed) return;
  out << "  " << CaseStatusName(result.status) << "  " << (result.id.empty() ? result.name : result.id) << "  ("
      << Seconds(result.seconds) << " s)";
  std::vector<size_t> numbers;
  for (const Failure& failure : result.failures) {
    const size_t number = FindingNumber(findings, summary, failure);
    // Several failures of a case may belong to one finding, whose number is then printed once.
    if (number && std::find(numbers.begin(), numbers.end(), number) == numbers.end()) numbers.push_back(number);
  }
  for (size_t i = 0; i < numbers.size(); ++i) out << (i == 0 ? "  finding " : ", ") << numbers[i];
  out << "\n";
  // Crash explanations add messages of their own beyond the failures.
  if (verbose || numbers.empty() || result.failures.size() != result.messages.size()) {
    for (const std::string& message : result.messages) out << Indented(message, "      ") << "\n";
  }
  // The child's output is written as it came, without the indent the messages get.
  if (result.status == CaseStatus::Crashed && !result.stderrTail.empty()) {
    out << "      last output of the child:\n" << result.stderrTail << "\n";
  }
}

void WriteTextFindings(const std::vector<Finding>& findings, std::ostream& out) {
  // Without findings even the heading is left out.
  if (findings.empty()) return;
  size_t cases = 0;
  for (const Finding& finding : findings) cases += finding.cases.size();
  out << "\n" << findings.size() << (findings.size() == 1 ? " finding" : " findings") << ":\n";
  // The printed number is the index plus one, the same number FindingNumber gives to the case
  // lines above.
  for (size_t i = 0; i < findings.size(); ++i) {
    const Finding& f = findings[i];
    out << "  " << i + 1 << ". " << (f.charged.empty() ? "the plug-in" : f.charged) << ": " << f.fault << "\n";
    out << "     seen " << f.sightings << (f.sightings == 1 ? " time" : " times") << " in " << f.cases.size()
        << (f.cases.size() == 1 ? " case: " : " cases: ");
    for (size_t c = 0; c < f.cases.size(); ++c) out << (c ? ", " : "") << f.cases[c];
    out << "\n";
    if (!f.expected.empty()) out << "     expected: " << f.expected << "\n";
    out << "     what happened:\n" << Indented(f.actual, "       ") << "\n";
    if (!f.reproducer.empty()) out << "     reproducer:\n" << Indented(f.reproducer, "       ") << "\n";
  }
}

}  // namespace

// The findings are computed before any case is written, since the case lines already quote their
// numbers. The order is header, cases by group, findings, ops per class, totals.
void WriteTextReport(const RunSummary& summary, std::ostream& out, bool verbose) {
  out << "vantrel validate " << summary.plugin << "\n";
  out << "level " << summary.level << ", seed " << SeedText(summary.seed) << " (replay with --seed "
      << SeedText(summary.seed) << ")\n\n";
  const std::vector<Finding> findings = Findings(summary);
  for (const std::vector<const CaseResult*>& group : ByGroup(summary)) {
    size_t passed = 0;
    for (const CaseResult* result : group) passed += result->status == CaseStatus::Passed;
    // front() is valid because ByGroup creates a group only together with its first case.
    out << "== " << group.front()->group << " (" << group.size() << " cases, " << passed << " passed)\n";
    for (const CaseResult* result : group) WriteTextCase(summary, findings, *result, out, verbose);
  }
  WriteTextFindings(findings, out);
  // Per class, the first number counts sequences and the second ops. A class can have ops but no
  // sequences, because ops are counted for the class they called, which may be a helper instance
  // in another class's sequence.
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
  // sequenceOps is a part of what TotalOps sums, so the unsigned subtraction below can't wrap.
  // With 1200 ops in all and 1000 from sequences, it prints 200 for the other cases.
  out << "\n" << summary.cases.size() << " cases: " << summary.Count(CaseStatus::Passed) << " passed, "
      << summary.Count(CaseStatus::Failed) << " failed, " << summary.Count(CaseStatus::Crashed) << " crashed, "
      << summary.Count(CaseStatus::TimedOut) << " timed out, " << summary.Count(CaseStatus::Skipped)
      << " skipped; " << findings.size() << (findings.size() == 1 ? " finding; " : " findings; ")
      << summary.TotalSequences() << " random sequences of " << sequenceOps << " ops, "
      << summary.TotalOps() - sequenceOps << " ops in the other cases; " << Seconds(summary.seconds) << " s\n";
}

// Findings and cases are separate arrays, joined by the finding number that each failure carries.
void WriteJsonReport(const RunSummary& summary, std::ostream& out) {
  JsonWriter json(out);
  json.BeginObject();
  json.Key("plugin").String(summary.plugin);
  json.Key("level").String(summary.level);
  // Written as text, the 64-bit seed survives readers that hold numbers as doubles, which are
  // exact only up to 2^53.
  json.Key("seed").String(SeedText(summary.seed));
  json.Key("seconds").Fixed(summary.seconds, 3);
  json.Key("passed").Bool(summary.Passed());
  json.Key("sequences").Unsigned(summary.TotalSequences());
  json.Key("ops").Unsigned(summary.TotalOps());
  const std::vector<Finding> findings = Findings(summary);
  json.Key("findings").BeginArray();
  for (const Finding& finding : findings) {
    json.BeginObject(JsonWriter::Layout::Inline);
    json.Key("fault").String(finding.fault).Key("charged").String(finding.charged);
    json.Key("classes").BeginArray(JsonWriter::Layout::Inline);
    for (const std::string& name : finding.classes) json.String(name);
    json.EndArray();
    json.Key("cases").BeginArray(JsonWriter::Layout::Inline);
    for (const std::string& id : finding.cases) json.String(id);
    json.EndArray();
    json.Key("sightings").Unsigned(finding.sightings);
    json.Key("expected").String(finding.expected).Key("actual").String(finding.actual);
    json.Key("reproducer").String(finding.reproducer);
    json.EndObject();
  }
  json.EndArray();
  json.Key("cases").BeginArray();
  for (const CaseResult& result : summary.cases) {
    json.BeginObject(JsonWriter::Layout::Inline);
    json.Key("group").String(result.group).Key("id").String(result.id).Key("name").String(result.name);
    json.Key("status").String(CaseStatusName(result.status)).Key("seconds").Fixed(result.seconds, 3);
    json.Key("messages").BeginArray();
    for (const std::string& message : result.messages) json.String(message);
    json.EndArray();
    // The key is absent, not an empty array, when a case has no failures; "classes" and "output"
    // below are likewise written only when they apply.
    if (!result.failures.empty()) {
      json.Key("failures").BeginArray();
      for (const Failure& failure : result.failures) {
        json.BeginObject(JsonWriter::Layout::Inline);
        // Counts from 1, so a reader finds entry N of the findings array at index N - 1.
        json.Key("finding").Unsigned(FindingNumber(findings, summary, failure));
        json.Key("fault").String(failure.key.fault.empty() ? FirstLine(failure.message) : failure.key.fault);
        json.Key("class").String(ChargedClass(summary, failure));
        json.Key("expected").String(result.asserts).Key("actual").String(failure.message);
        json.Key("reproducer").String(Reproducer(result, failure));
        json.EndObject();
      }
      json.EndArray();
    }
    if (!result.opsPerClass.empty()) {
      json.Key("classes").BeginObject();
      // Driven by the op counts: a class with ops but no sequences of its own gets 0 sequences,
      // and one with sequences but no ops is not listed.
      for (const auto& [name, ops] : result.opsPerClass) {
        const auto it = result.sequencesPerClass.find(name);
        json.Key(name).BeginObject();
        json.Key("sequences").Unsigned(it == result.sequencesPerClass.end() ? 0 : it->second);
        json.Key("ops").Unsigned(ops);
        json.EndObject();
      }
      json.EndObject();
    }
    if (result.status == CaseStatus::Crashed) json.Key("output").String(result.stderrTail);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

namespace {

// What a failed case's element carries: per failure, what was expected,
// what happened and what reproduces it.
std::string FailureBody(const RunSummary& summary, const CaseResult& result) {
  // The body is built unescaped; the caller passes the whole of it through XmlText once, so
  // escaping here would double it.
  std::string body = result.id.empty() ? "" : "case " + result.id + "\n";
  for (const Failure& failure : result.failures) {
    const std::string charged = ChargedClass(summary, failure);
    body += "\n" + (failure.key.fault.empty() ? FirstLine(failure.message) : failure.key.fault) +
            (charged.empty() ? "" : " (" + charged + ")") + "\n";
    if (!result.asserts.empty()) body += "expected: " + result.asserts + "\n";
    body += "what happened:\n" + failure.message + "\n";
    const std::string reproducer = Reproducer(result, failure);
    if (!reproducer.empty()) body += "reproducer:\n" + reproducer + "\n";
  }
  // Unequal counts mean that the messages are not simply those of the failures, so all of them are
  // appended.
  if (result.failures.size() != result.messages.size()) {
    for (const std::string& message : result.messages) body += message + "\n";
  }
  return body;
}

// The message attribute: the first failure's fault, for lists that show
// only that.
std::string FailureHeadline(const RunSummary& summary, const CaseResult& result) {
  // Falls back from the first failure to the first message's first line, and then to the bare
  // status name, so a case without any text still gets a headline.
  if (result.failures.empty()) return result.messages.empty() ? CaseStatusName(result.status) : FirstLine(result.messages.front());
  const Failure& first = result.failures.front();
  const std::string charged = ChargedClass(summary, first);
  std::string headline = (first.key.fault.empty() ? FirstLine(first.message) : first.key.fault) +
                         (charged.empty() ? "" : " (" + charged + ")");
  // Counts the failures after the first: three failures end in "and 2 more".
  if (result.failures.size() > 1) headline += " and " + std::to_string(result.failures.size() - 1) + " more";
  return headline;
}

void WriteJUnitCase(const RunSummary& summary, const CaseResult& result, std::ostream& out) {
  out << "    <testcase classname=\"" << XmlText(result.group) << "\" name=\"" << XmlText(result.name)
      << "\" time=\"" << Seconds(result.seconds) << "\"";
  std::string body;
  // Joins the messages for the skipped element; failed, crashed and timed-out cases use
  // FailureBody instead.
  for (const std::string& message : result.messages) body += message + "\n";
  switch (result.status) {
    case CaseStatus::Passed:
      out << "/>\n";
      return;
    case CaseStatus::Skipped:
      out << "><skipped message=\"" << XmlText(body) << "\"/></testcase>\n";
      return;
    // A failed check becomes a failure element. Crashed and timed-out cases reach the default
    // branch and become error elements, with the status name as type and the child's last output
    // at the end of the body.
    case CaseStatus::Failed:
      out << "><failure message=\"" << XmlText(FailureHeadline(summary, result)) << "\" type=\"failed\">"
          << XmlText(FailureBody(summary, result)) << "</failure></testcase>\n";
      return;
    default:
      out << "><error message=\"" << XmlText(FailureHeadline(summary, result)) << "\" type=\""
          << CaseStatusName(result.status) << "\">" << XmlText(FailureBody(summary, result))
          << XmlText(result.stderrTail) << "</error></testcase>\n";
      return;
  }
}

void WriteJUnitSuite(const RunSummary& summary, const std::string& group, const std::vector<const CaseResult*>& cases,
                     std::ostream& out) {
  // The counts are attributes of the opening tag, so they have to be complete before the first
  // case is written; hence two passes over the cases. Each comparison adds 0 or 1.
  size_t groupFailures = 0, groupErrors = 0, groupSkipped = 0;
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
  // Every suite repeats the seed and level, so one suite read alone still tells how to replay its
  // cases.
  out << "    <properties><property name=\"seed\" value=\"" << SeedText(summary.seed)
      << "\"/><property name=\"level\" value=\"" << XmlText(summary.level) << "\"/></properties>\n";
  for (const CaseResult* result : cases) WriteJUnitCase(summary, *result, out);
  out << "  </testsuite>\n";
}

}  // namespace

void WriteJUnitReport(const RunSummary& summary, std::ostream& out) {
  std::map<std::string, std::vector<const CaseResult*>> groups;
  std::vector<std::string> order;
  for (const CaseResult& result : summary.cases) {
    // The test must come before the next line, because operator[] creates the group and the name
    // would then never enter `order`. The separate list keeps the order of the run, while the map
    // would sort the suites by name.
    if (!groups.count(result.group)) order.push_back(result.group);
    groups[result.group].push_back(&result);
  }
  const size_t failures = summary.Count(CaseStatus::Failed);
  // Crashes and timeouts are added together here as in the suites, so the totals agree with the
  // sums of the suite counts.
  const size_t errors = summary.Count(CaseStatus::Crashed) + summary.Count(CaseStatus::TimedOut);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<testsuites name=\"vantrel validate\" tests=\"" << summary.cases.size() << "\" failures=\"" << failures
      << "\" errors=\"" << errors << "\" time=\"" << Seconds(summary.seconds) << "\">\n";
  for (const std::string& group : order) WriteJUnitSuite(summary, group, groups[group], out);
  out << "</testsuites>\n";
}

}  // namespace workbench::validate
