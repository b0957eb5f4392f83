#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// The messages between the program and its JavaScript engine process, over
// one connected socket: each a 4-byte length and that many bytes of a
// QDataStream. A request is a kind (evaluate or call) with its texts (the
// script and its source name; the function and its arguments), a reply
// whether it succeeded with its texts (the value; the elements). Blocking;
// false or nothing once the other side is gone.
namespace JavaScriptEngineMessages {

enum class Kind : quint8 { evaluate = 1, call = 2 };

struct Request {
    Kind kind = Kind::evaluate;
    QStringList texts;
};

// Larger messages are refused: no script or highlighted text comes near.
constexpr quint32 sizeLimit = 256u << 20;

bool sendRequest(int socket, const Request& request);
std::optional<Request> receiveRequest(int socket);
// A failure is sent as nothing.
bool sendReply(int socket, const std::optional<QStringList>& texts);
// Nothing when the engine failed or the socket broke.
std::optional<QStringList> receiveReply(int socket);

} // namespace JavaScriptEngineMessages
