#pragma once

// The setter rule of the panel's observable state: store the value and
// announce it only when it differs from the stored one, so an assignment of
// an equal value re-evaluates no view.
template <typename Object, typename T, typename V>
void assignNotifying(Object* object, T& stored, const V& value, void (Object::*changed)())
{
    if (stored == value)
        return;
    stored = value;
    emit(object->*changed)();
}

template <typename Object, typename T, typename V, typename Arg>
void assignNotifying(Object* object, T& stored, const V& value, void (Object::*changed)(Arg))
{
    if (stored == value)
        return;
    stored = value;
    emit(object->*changed)(stored);
}
