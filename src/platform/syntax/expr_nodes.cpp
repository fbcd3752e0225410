// The special members of the expression node, compiled here only.

#include "platform/syntax/syntax.h"

namespace tarvex {

Expr::Expr(const Expr&) = default;
Expr::Expr(Expr&&) noexcept = default;
Expr& Expr::operator=(const Expr&) = default;
Expr& Expr::operator=(Expr&&) noexcept = default;
Expr::~Expr() = default;

}  // namespace tarvex
