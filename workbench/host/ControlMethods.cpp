// Methods by declaration: the arguments checked against the declaration
// and sent as 64-bit words, texts as strings the host makes for the call,
// and the result read by the declared type.
#include "host/Control.h"
#include "host/Host.h"
#include "host/Internal.h"

namespace workbench {
namespace {

// CallWithIntegers has one case per word count up to this limit, so raising it needs a new case
// there: the default passes exactly five words and would drop a sixth.
constexpr size_t kMaxMethodArgs = 5;

// Casts the address to a function type with one 64-bit parameter per word, so the compiler places
// the words as the calling convention asks. Result decides which register is read back: float and
// double come from a floating-point one, uint64_t from an integer one. Callers check the count
// with ArgumentCountFits first.
template <typename Result>
Result CallWithIntegers(void* function, abi::ControlInstance instance,
                        const std::vector<uint64_t>& a) {
  using U = uint64_t;
  using I = abi::ControlInstance;
  switch (a.size()) {
    case 0: return reinterpret_cast<Result (*)(I)>(function)(instance);
    case 1: return reinterpret_cast<Result (*)(I, U)>(function)(instance, a[0]);
    case 2: return reinterpret_cast<Result (*)(I, U, U)>(function)(instance, a[0], a[1]);
    case 3: return reinterpret_cast<Result (*)(I, U, U, U)>(function)(instance, a[0], a[1], a[2]);
    case 4:
      return reinterpret_cast<Result (*)(I, U, U, U, U)>(function)(instance, a[0], a[1], a[2], a[3]);
    default:
      return reinterpret_cast<Result (*)(I, U, U, U, U, U)>(function)(instance, a[0], a[1], a[2],
                                                                      a[3], a[4]);
  }
}

bool Compatible(ParamKind declared, const Arg& given) {
  if (declared == given.kind) return true;
  // A null handle stands for a nil string as well as a nil object.
  if (given.kind == ParamKind::Object && given.bits == 0 && !given.text) {
    return declared == ParamKind::String || declared == ParamKind::Object;
  }
  // These three kinds travel as one integer word, so any of them may stand in for another: an
  // Integer given for a Color passes, a String given for a Color does not.
  auto integral = [](ParamKind kind) {
    return kind == ParamKind::Integer || kind == ParamKind::Boolean || kind == ParamKind::Color;
  };
  return integral(declared) && integral(given.kind);
}

// The words a call passes after the instance, with the strings the host
// made for its text arguments (released when the call returns).
struct CallWords {
  std::vector<uint64_t> words;
  // The words hold these strings as bare handles, so they must keep their hold until the call has
  // returned.
  std::vector<abi::HostString> temporaries;
};

// A text takes precedence over the bits. Words are appended in argument order, which is the order
// the method receives them in.
void AddWord(Host& host, const Arg& arg, CallWords& call) {
  if (arg.text) {
    call.temporaries.push_back(host.MakeString(*arg.text));
    call.words.push_back(reinterpret_cast<uintptr_t>(call.temporaries.back()));
  } else {
    call.words.push_back(arg.bits);
  }
}

// Run it once on every path after the first AddWord; the list is not emptied, so a second run
// would release the same strings again.
void ReleaseTemporaries(Host& host, const CallWords& call) {
  for (abi::HostString temporary : call.temporaries) host.objects().Release(temporary);
}

// The two counts differ for an assignment, whose value takes a word but is no declared parameter:
// four arguments make five words and fit, five make six and are refused.
bool ArgumentCountFits(const Signature& signature, size_t given, size_t words) {
  return signature.ok && signature.params.size() == given && words <= kMaxMethodArgs;
}

}  // namespace

Control::CallResult Control::Call(const std::string& declaration, std::vector<Arg> args) {
  CallResult result;
  const std::string where = className() + "." + declaration;
  const MethodInfo* method = alive_ ? cls_->FindMethod(declaration) : nullptr;
  if (!method || !method->function) {
    host().ReportError(ErrorKind::Usage, where,
                       alive_ ? "no such method" : Describe() + " is destroyed");
    return result;
  }
  const Signature signature = ParseDeclaration(declaration);
  if (!ArgumentCountFits(signature, args.size(), args.size())) {
    host().ReportError(ErrorKind::Usage, where,
                       "called with " + std::to_string(args.size()) + " argument(s)");
    return result;
  }
  CallWords call;
  for (size_t i = 0; i < args.size(); ++i) {
    if (!Compatible(signature.params[i], args[i])) {
      host().ReportError(ErrorKind::Usage, where,
                         "argument " + std::to_string(i) + " is not a " +
                             ParamKindName(signature.params[i]));
      // Arguments are converted one at a time, so a mismatch at index 2 may leave strings already
      // made for 0 and 1.
      ReleaseTemporaries(host(), call);
      return result;
    }
    AddWord(host(), args[i], call);
  }

  result.called = true;
  // Stays open to the end of the function, so reading the result and releasing the temporaries
  // still happen inside this callback.
  internal::CallbackScope scope(host(), *this, declaration);
  switch (signature.result) {
    case ResultKind::Double:
      result.real = CallWithIntegers<double>(method->function, handle(), call.words);
      break;
    case ResultKind::Single:
      // Called as float because a Single fills only 32 bits of the floating-point register; read
      // as a double, those bits would give another number.
      result.real = CallWithIntegers<float>(method->function, handle(), call.words);
      break;
    default:
      TakeResult(signature.result, CallWithIntegers<uint64_t>(method->function, handle(), call.words), where,
                 result);
      break;
  }
  ReleaseTemporaries(host(), call);
  return result;
}

// A result that comes back in an integer register, read by its declared type.
void Control::TakeResult(ResultKind kind, uint64_t raw, const std::string& where, CallResult& result) {
  if (kind == ResultKind::Integer) result.integer = static_cast<int64_t>(raw);
  // Only the low 32 bits belong to a Color: a register of 0x1200112233 gives 0x00112233.
  if (kind == ResultKind::Color) result.integer = static_cast<uint32_t>(raw);
  if (kind == ResultKind::Boolean) result.boolean = ReadBooleanReturn(raw, where);
  if (kind == ResultKind::String) {
    result.handle = host().AdoptResult(reinterpret_cast<void*>(raw), {ObjectKind::String}, where);
    result.text = result.handle.text();
  }
  if (kind == ResultKind::Object) {
    result.handle = host().AdoptResult(reinterpret_cast<void*>(raw), internal::AnyObject(), where);
  }
}

void Control::Assign(const std::string& declaration, std::vector<Arg> args, Arg value) {
  const std::string where = className() + "." + declaration + " (assignment)";
  const MethodInfo* method = alive_ ? cls_->FindMethod(declaration) : nullptr;
  if (!method || !method->assignFunction) {
    host().ReportError(ErrorKind::Usage, where, "no assignment form");
    return;
  }
  const Signature signature = ParseDeclaration(declaration);
  if (!ArgumentCountFits(signature, args.size(), args.size() + 1)) {
    host().ReportError(ErrorKind::Usage, where,
                       "called with " + std::to_string(args.size()) + " argument(s)");
    return;
  }
  // Appended after the count check, so the value becomes the last word and is not counted in the
  // message above.
  args.push_back(std::move(value));
  CallWords call;
  for (const Arg& arg : args) AddWord(host(), arg, call);
  {
    // The block closes the callback before the temporaries are released, unlike in Call.
    internal::CallbackScope scope(host(), *this, declaration + " (assignment)");
    CallWithIntegers<void>(method->assignFunction, handle(), call.words);
  }
  ReleaseTemporaries(host(), call);
}

}  // namespace workbench
