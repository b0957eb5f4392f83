/*
 * Runs scripts in a JavaScriptCore global context through its C API and carries text in and out as
 * Qt strings. create() sets the process-wide engine option, makes a context and hands it to a
 * wrapper that owns it from then on. evaluate() and call() work on that same context, so a
 * function defined by an evaluated script can be called by name later. A thrown exception, a
 * failed conversion or a result of the wrong shape all end as nothing.
 */
#include "Platform/Highlighter/JavaScriptCore/JavaScriptCoreEngine.h"

#include <JavaScriptCore/JavaScript.h>
#include <jsc/jsc.h>

#include <mutex>
#include <vector>

namespace {

// Gives back the one reference that a Create or Copy function returned; unique_ptr skips it for
// null.
struct StringReleaser {
    void operator()(OpaqueJSString* string) const { JSStringRelease(string); }
};
using JSString = std::unique_ptr<OpaqueJSString, StringReleaser>;

// Both sides hold UTF-16, so the units are copied unconverted. The length is passed along, so a
// null character inside the text does not cut it short.
JSString toJS(const QString& text)
{
    return JSString(
        JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(text.utf16()), static_cast<size_t>(text.size())));
}

std::optional<QString> toQString(JSContextRef context, JSValueRef value)
{
    // Converting an object can run its own toString, which may throw, so this step needs an
    // exception slot too.
    JSValueRef exception = nullptr;
    const JSString string(JSValueToStringCopy(context, value, &exception));
    if (!string || exception)
        return std::nullopt;
    // The length counts UTF-16 units, as QString does; the characters are copied before string
    // releases them.
    return QString(reinterpret_cast<const QChar*>(JSStringGetCharactersPtr(string.get())),
        static_cast<qsizetype>(JSStringGetLength(string.get())));
}

class JavaScriptCoreContext final : public JavaScriptEngine {
public:
    explicit JavaScriptCoreContext(JSGlobalContextRef context)
        : context_(context)
    {
    }
    ~JavaScriptCoreContext() override { JSGlobalContextRelease(context_); }

    std::optional<QString> evaluate(const QString& script, const QString& sourceName) override
    {
        const JSString source = toJS(script);
        const JSString url = toJS(sourceName);
        JSValueRef exception = nullptr;
        // The null object makes the global object "this", and 1 is the line number the source
        // starts at. A script that ends without a value yields undefined, which becomes the text
        // "undefined".
        JSValueRef value = JSEvaluateScript(context_, source.get(), nullptr, url.get(), 1, &exception);
        if (exception || !value)
            return std::nullopt;
        return toQString(context_, value);
    }

    std::optional<QStringList> call(const QString& function, const QStringList& arguments) override
    {
        const JSString name = toJS(function);
        JSValueRef exception = nullptr;
        // An unknown name gives undefined rather than an error, so the object check below is what
        // refuses it.
        JSValueRef callee = JSObjectGetProperty(context_, JSContextGetGlobalObject(context_), name.get(), &exception);
        if (exception || !callee || !JSValueIsObject(context_, callee))
            return std::nullopt;
        // The collector sees values on the stack only: the arguments, kept in
        // a vector, are protected until the call returns.
        std::vector<JSValueRef> values;
        for (const QString& argument : arguments) {
            values.push_back(JSValueMakeString(context_, toJS(argument).get()));
            JSValueProtect(context_, values.back());
        }
        JSObjectRef calleeObject = JSValueToObject(context_, callee, nullptr);
        // An object that is not a function gives a null result, refused below.
        JSValueRef result =
            JSObjectCallAsFunction(context_, calleeObject, nullptr, values.size(), values.data(), &exception);
        // Runs before the result is looked at, so each protection is undone even when the call
        // threw.
        for (JSValueRef value : values)
            JSValueUnprotect(context_, value);
        if (exception || !result || !JSValueIsArray(context_, result))
            return std::nullopt;
        return elements(JSValueToObject(context_, result, nullptr));
    }

private:
    std::optional<QStringList> elements(JSObjectRef array)
    {
        const JSString lengthName = toJS(QStringLiteral("length"));
        JSValueRef exception = nullptr;
        const double length =
            JSValueToNumber(context_, JSObjectGetProperty(context_, array, lengthName.get(), &exception), &exception);
        // Written as a negation so that NaN, from a length that is no number, is refused along
        // with negative values.
        if (exception || !(length >= 0))
            return std::nullopt;
        QStringList texts;
        for (unsigned index = 0; index < static_cast<unsigned>(length); ++index) {
            // One element that cannot be read or converted fails the whole list. A hole reads as
            // undefined: [1,,"a"] gives "1", "undefined", "a".
            JSValueRef element = JSObjectGetPropertyAtIndex(context_, array, index, &exception);
            const auto text = exception ? std::nullopt : toQString(context_, element);
            if (!text)
                return std::nullopt;
            texts.append(*text);
        }
        return texts;
    }

    JSGlobalContextRef context_;
};

} // namespace

std::unique_ptr<JavaScriptEngine> JavaScriptCoreEngine::create()
{
    // The engine's options hold for the whole process and are read when its
    // first context is made, so they are set once, before that.
    static std::once_flag once;
    std::call_once(once, [] { jsc_options_set_boolean(JSC_OPTIONS_USE_JIT, FALSE); });
    JSGlobalContextRef context = JSGlobalContextCreate(nullptr);
    if (!context)
        return nullptr;
    return std::make_unique<JavaScriptCoreContext>(context);
}
