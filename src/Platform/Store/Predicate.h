#pragma once

#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

// A condition on a model's attributes for fetches and counts. It is turned
// into SQL with bound values only, and can also be evaluated on objects in
// memory (for changes not saved yet). An empty predicate matches everything.
class Predicate {
public:
    enum class Op { True, Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, IsNull, NotNull, And, Or, Not };

    Predicate() = default;

    static Predicate equal(int attribute, QVariant value);
    static Predicate notEqual(int attribute, QVariant value);
    static Predicate less(int attribute, QVariant value);
    static Predicate lessOrEqual(int attribute, QVariant value);
    static Predicate greater(int attribute, QVariant value);
    static Predicate greaterOrEqual(int attribute, QVariant value);
    static Predicate isNull(int attribute);
    static Predicate notNull(int attribute);

    Predicate operator&&(const Predicate& other) const;
    Predicate operator||(const Predicate& other) const;
    Predicate operator!() const;

    Op op() const { return op_; }
    int attribute() const { return attribute_; }
    const QVariant& value() const { return value_; }
    const std::vector<Predicate>& operands() const { return operands_; }

private:
    Predicate(Op op, int attribute, QVariant value)
        : op_(op)
        , attribute_(attribute)
        , value_(std::move(value))
    {
    }

    Op op_ = Op::True;
    int attribute_ = -1;
    QVariant value_;
    std::vector<Predicate> operands_;
};

struct SortDescriptor {
    int attribute = -1;
    bool ascending = true;
};

// What to fetch: a condition, an order, and a window.
struct FetchDescriptor {
    Predicate predicate;
    std::vector<SortDescriptor> sortBy;
    int offset = 0;
    std::optional<int> limit;
    // The attributes to read now; the others are read from the store on first
    // access. Empty: all of them.
    std::vector<int> propertiesToFetch;
};
