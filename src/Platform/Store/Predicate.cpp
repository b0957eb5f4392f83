/*
 * Builds conditions as trees of values: a leaf holds an operator, an attribute index and an
 * argument, and the logical operators make a new node holding copies of their operands. The
 * originals stay as they were, so one predicate can be reused in several conditions.
 */
#include "Platform/Store/Predicate.h"

Predicate Predicate::equal(int attribute, QVariant value)
{
    return {Op::Equal, attribute, std::move(value)};
}
Predicate Predicate::notEqual(int attribute, QVariant value)
{
    return {Op::NotEqual, attribute, std::move(value)};
}
Predicate Predicate::less(int attribute, QVariant value)
{
    return {Op::Less, attribute, std::move(value)};
}
Predicate Predicate::lessOrEqual(int attribute, QVariant value)
{
    return {Op::LessOrEqual, attribute, std::move(value)};
}
Predicate Predicate::greater(int attribute, QVariant value)
{
    return {Op::Greater, attribute, std::move(value)};
}
Predicate Predicate::greaterOrEqual(int attribute, QVariant value)
{
    return {Op::GreaterOrEqual, attribute, std::move(value)};
}
Predicate Predicate::isNull(int attribute)
{
    return {Op::IsNull, attribute, {}};
}
Predicate Predicate::notNull(int attribute)
{
    return {Op::NotNull, attribute, {}};
}

Predicate Predicate::operator&&(const Predicate& other) const
{
    // Logical nodes carry attribute -1 and no value, so readers must branch on the operator before
    // using the attribute.
    Predicate result(Op::And, -1, {});
    result.operands_ = {*this, other};
    return result;
}

Predicate Predicate::operator||(const Predicate& other) const
{
    Predicate result(Op::Or, -1, {});
    result.operands_ = {*this, other};
    return result;
}

Predicate Predicate::operator!() const
{
    Predicate result(Op::Not, -1, {});
    result.operands_ = {*this};
    return result;
}
