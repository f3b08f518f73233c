#include "expression/compile_expression.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/utf8.h"
#include "expression/expression_error.h"
#include "expression/expression_names.h"
#include "expression/expression_tokens.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

// An operator waiting on the stack of the shunting-yard method for its right operand to end.
struct Pending {
  enum class Kind { kOpen, kFunction, kNegate, kPlus, kBinary } kind;
  // kFunction's and kBinary's step; kNegate for either sign, whose precedence it has
  Operation operation = Operation::kAdd;
  std::size_t begin = 0;  // 0-based byte of its token
};

// An operand on the output: where its steps begin and, while it is an integer literal with at
// most one sign, its value.
struct Operand {
  std::size_t begin;
  std::optional<std::int64_t> literal;
  bool signed_literal = false;
};

// Of an operator: a sign or a binary operator (engine/expression_operations.h).
int Precedence(const Pending& p) {
  return OperationOf(p.operation).precedence;
}

bool IsOperator(const Pending& p) {
  return p.kind != Pending::Kind::kOpen && p.kind != Pending::Kind::kFunction;
}

// A literal too long for 64 bits is no exponent of x^n anyway: its value saturates.
std::int64_t LiteralValue(std::string_view digits) {
  constexpr std::int64_t kBeyond = std::int64_t{1} << 40;
  std::int64_t value = 0;
  for (const char c : digits) {
    value = value * 10 + (c - '0');
    if (value > kBeyond) {
      return kBeyond;
    }
  }
  return value;
}

bool FitsExponent(std::int64_t n) {
  return n >= std::numeric_limits<std::int32_t>::min() &&
         n <= std::numeric_limits<std::int32_t>::max();
}

// A number token's digits come before its exponent; "." and ".e5" have none.
bool HasDigitBeforeExponent(std::string_view number) {
  for (const char c : number) {
    if (c == 'e' || c == 'E') {
      return false;
    }
    if (c >= '0' && c <= '9') {
      return true;
    }
  }
  return false;
}

class Compiler {
 public:
  explicit Compiler(std::string_view text) : text_(text) {}

  ExpressionProgram Run() {
    bool expect_operand = true;
    for (;;) {
      const Token token = NextToken(text_, pos_);
      if (expect_operand) {
        expect_operand = TakeOperandToken(token);
      } else if (token.kind == TokenKind::kEnd) {
        break;
      } else {
        expect_operand = TakeOperatorToken(token);
      }
    }
    while (!pending_.empty()) {
      if (!IsOperator(pending_.back())) {
        Fail(ExpressionFault::kMissingClosing, text_.size());
      }
      Apply();
    }
    return ExpressionProgram::Of(std::move(steps_));
  }

 private:
  [[noreturn]] void Fail(ExpressionFault fault, std::size_t begin, std::string_view token = {}) {
    throw EExpressionError({fault, CharacterPosition(text_, begin), std::string(token)});
  }

  // A value or a prefix: true while an operand is still expected.
  bool TakeOperandToken(const Token& token) {
    switch (token.kind) {
      case TokenKind::kNumber:
        PushNumber(token);
        return false;
      case TokenKind::kName:
        return TakeName(token);
      case TokenKind::kOpen:
        Open(Pending{Pending::Kind::kOpen, Operation::kAdd, token.begin});
        return true;
      case TokenKind::kMinus:
      case TokenKind::kPlus:
        pending_.push_back(
            Pending{token.kind == TokenKind::kMinus ? Pending::Kind::kNegate : Pending::Kind::kPlus,
                    Operation::kNegate, token.begin});
        return true;
      default:
        Fail(ExpressionFault::kMissingOperand, token.begin);
    }
  }

  // An infix operator or ")": true when an operand is expected next.
  bool TakeOperatorToken(const Token& token) {
    switch (token.kind) {
      case TokenKind::kClose:
        Close(token);
        return false;
      case TokenKind::kPlus:
        return PushBinary(Operation::kAdd, token);
      case TokenKind::kMinus:
        return PushBinary(Operation::kSubtract, token);
      case TokenKind::kTimes:
        return PushBinary(Operation::kMultiply, token);
      case TokenKind::kDivide:
        return PushBinary(Operation::kDivide, token);
      case TokenKind::kPower:
        return PushBinary(Operation::kPower, token);
      case TokenKind::kSuperscript:
        TakeSuperscript(token);
        return false;
      default:
        Fail(ExpressionFault::kMissingOperator, token.begin);
    }
  }

  // x² is x^2 of the operand just before it, at once: (x+1)², sin(x)², 2^x² is 2^(x²) and
  // x³^2 is (x³)^2. "²³" reads as 23 to the eye, so a second superscript is refused.
  void TakeSuperscript(const Token& token) {
    std::size_t after = pos_;
    if (const Token next = NextToken(text_, after); next.kind == TokenKind::kSuperscript) {
      Fail(ExpressionFault::kMissingOperator, next.begin);
    }
    PushNumber(Token{TokenKind::kNumber, token.begin, token.text});
    ApplyBinary(Operation::kPower);
  }

  void PushNumber(const Token& token) {
    // The window's fields read "." as 0; in an expression a point without a digit is a typo.
    if (!HasDigitBeforeExponent(token.text)) {
      Fail(ExpressionFault::kInvalidNumber, token.begin, token.text);
    }
    Real value = 0;
    try {
      value = ParseRealTextWithMark(token.text, '.');
    } catch (const EConvertError&) {
      Fail(ExpressionFault::kInvalidNumber, token.begin, token.text);
    }
    Operand operand{steps_.size(), std::nullopt};
    if (IsIntegerLiteral(token.text)) {
      operand.literal = LiteralValue(token.text);
    }
    steps_.push_back(Step{Operation::kConstant, 0, value});
    operands_.push_back(operand);
  }

  bool TakeName(const Token& token) {
    if (token.text == "x") {
      operands_.push_back(Operand{steps_.size(), std::nullopt});
      steps_.push_back(Step{Operation::kVariable});
      return false;
    }
    if (const std::optional<Real> value = ConstantNamed(token.text)) {
      operands_.push_back(Operand{steps_.size(), std::nullopt});
      steps_.push_back(Step{Operation::kConstant, 0, *value});
      return false;
    }
    const std::optional<Operation> function = FunctionNamed(token.text);
    if (!function) {
      Fail(ExpressionFault::kUnknownName, token.begin, token.text);
    }
    const Token open = NextToken(text_, pos_);
    if (open.kind != TokenKind::kOpen) {
      Fail(ExpressionFault::kMissingOpening, open.begin, token.text);
    }
    Open(Pending{Pending::Kind::kFunction, *function, open.begin});
    return true;
  }

  void Open(const Pending& open) {
    if (++depth_ > kMaxExpressionNesting) {
      Fail(ExpressionFault::kTooDeep, open.begin);
    }
    pending_.push_back(open);
  }

  void Close(const Token& token) {
    while (!pending_.empty() && IsOperator(pending_.back())) {
      Apply();
    }
    if (pending_.empty()) {
      Fail(ExpressionFault::kUnexpectedClosing, token.begin);
    }
    --depth_;
    Apply();  // the "(" itself, or its function
  }

  // Operators of higher precedence end before this one, and those of its own when it is
  // left-associative: all but the power. True: an operand comes next.
  bool PushBinary(Operation operation, const Token& token) {
    const Pending op{Pending::Kind::kBinary, operation, token.begin};
    const int precedence = Precedence(op);
    while (!pending_.empty() && IsOperator(pending_.back())) {
      const int top = Precedence(pending_.back());
      if (top < precedence || (top == precedence && OperationOf(operation).right_associative)) {
        break;
      }
      Apply();
    }
    pending_.push_back(op);
    return true;
  }

  // The operator on top of the pending stack, onto the operands it has.
  void Apply() {
    const Pending op = pending_.back();
    pending_.pop_back();
    Operand& last = operands_.back();
    switch (op.kind) {
      case Pending::Kind::kOpen:
        return;
      case Pending::Kind::kFunction:
        steps_.push_back(Step{op.operation});
        last.literal.reset();
        return;
      case Pending::Kind::kPlus:
      case Pending::Kind::kNegate:
        if (op.kind == Pending::Kind::kNegate) {
          steps_.push_back(Step{Operation::kNegate});
        }
        if (last.literal && !last.signed_literal) {
          last.signed_literal = true;
          if (op.kind == Pending::Kind::kNegate) {
            last.literal = -*last.literal;
          }
        } else {
          last.literal.reset();
        }
        return;
      case Pending::Kind::kBinary:
        ApplyBinary(op.operation);
        return;
    }
  }

  void ApplyBinary(Operation operation) {
    const Operand right = operands_.back();
    operands_.pop_back();
    Operand& left = operands_.back();
    left.literal.reset();
    if (operation == Operation::kPower && right.literal && FitsExponent(*right.literal)) {
      // The literal's own steps give way to the exponent of x^n.
      steps_.resize(right.begin);
      steps_.push_back(Step{Operation::kIntegerPower, static_cast<std::int32_t>(*right.literal)});
      return;
    }
    steps_.push_back(Step{operation});
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t depth_ = 0;
  std::vector<Step> steps_;
  std::vector<Pending> pending_;
  std::vector<Operand> operands_;
};

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

ExpressionProgram CompileExpression(std::string_view text) {
  if (text.size() > kMaxExpressionBytes) {
    throw EExpressionError({ExpressionFault::kTooLong, kMaxExpressionBytes + 1, {}});
  }
  // A text saved by an editor that marks UTF-8: the mark is no character of the expression.
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  if (IsBlank(text)) {
    throw EExpressionError({ExpressionFault::kEmpty, 1, {}});
  }
  return Compiler(text).Run();
}

}  // namespace integrale
