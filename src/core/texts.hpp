#pragma once
// Every text the service sends or logs, in one place: protocol answers, log
// lines and what the pages and the Windows tray show. The Qt window words
// what it shows itself (tr/qsTr in src/app), from what the core reports. Log lines that carry
// a value are a prefix here and the value is appended where it is known.

#include <string_view>

namespace pelnor::texts {

// HTTP service
inline constexpr std::string_view routeNotFound = "Route not found";
inline constexpr std::string_view internalServerError = "Internal Server Error";
inline constexpr std::string_view badRequest = "Bad Request";
inline constexpr std::string_view headerFieldsTooLarge = "Request Header Fields Too Large";
inline constexpr std::string_view foreignOrigin = "Forbidden: requests from other sites are not served";
inline constexpr std::string_view serviceUnavailable = "Service Unavailable";  // over a limit: try again later
inline constexpr std::string_view httpServerRunning = "HTTP Server running on http://";  // <address>:<port>
inline constexpr std::string_view availableOn = "Available on: ";                        // <interface> - <address>
inline constexpr std::string_view errorStartingHttpServer = "Error starting HTTP server: ";
inline constexpr std::string_view failureExceptionPrefix = "Exception: ";  // failures the program raises itself

// Upload receiver
inline constexpr std::string_view invalidContentType = "Invalid content type";
inline constexpr std::string_view invalidContentLength = "Invalid content length";
inline constexpr std::string_view fileReceivedSuccessfully = "File received successfully";
inline constexpr std::string_view errorProcessingFile = "Error processing file: ";  // <error>
inline constexpr std::string_view receivedFile = "Received file: ";                 // <name> (<size>)
inline constexpr std::string_view filenameNotFound = "Failed to process file: filename not found";
inline constexpr std::string_view uploadNameRefused = "Failed to process file: file name not allowed";
inline constexpr std::string_view uploadHeaderTooLarge =
    "Failed to process file: filename not found within the header size limit";
inline constexpr std::string_view uploadIncomplete =
    "Failed to process file: the upload ended before the file was complete";
inline constexpr std::string_view uploadFolderRefused = "Failed to process file: folder not allowed";
inline constexpr std::string_view uploadNoDownloadDirectory = "Failed to process file: no Downloads directory";
// Resumable uploads
inline constexpr std::string_view uploadFieldsMissing = "Upload-Complete, Upload-Length or Upload-Offset missing";
inline constexpr std::string_view uploadCreatedEmpty = "An upload is created with no content and Upload-Complete: ?0";
inline constexpr std::string_view tooManyPartialUploads = "Too many unfinished uploads";
inline constexpr std::string_view noSuchUpload = "No such upload";
inline constexpr std::string_view uploadInterrupted = "Upload interrupted";
inline constexpr std::string_view perSecond = "/s";

// Message and WebSocket endpoints
inline constexpr std::string_view messageReceived = "Message received";
inline constexpr std::string_view errorProcessingMessage = "Error processing message: ";  // <error>
inline constexpr std::string_view webSocketGreeting = "Hello, WebSocket Client! by tovan";
inline constexpr std::string_view serverReceived = "Server received: ";  // <message>
inline constexpr std::string_view webSocketClientConnected = "WebSocket client connected";
inline constexpr std::string_view receivedFromClient = "Received from client: ";  // <message>
inline constexpr std::string_view webSocketError = "WebSocket error: ";           // <error>; the loopback client's too
inline constexpr std::string_view webSocketClientDisconnected = "WebSocket client disconnected";
inline constexpr std::string_view notFoundTitle = "404 Not Found";
inline constexpr std::string_view onlyWebSocketConnections = "Only WebSocket connections are supported.";
inline constexpr std::string_view badRequestTitle = "400 Bad Request";
inline constexpr std::string_view missingWebSocketVersion =
    "Invalid WebSocket upgrade request: missing Sec-WebSocket-Version header.";
// followed by the request's version in double quotes and a full stop
inline constexpr std::string_view unexpectedHttpVersion = "Invalid WebSocket upgrade request: unexpected HTTP version ";
inline constexpr std::string_view missingWebSocketKey =
    "Invalid WebSocket upgrade request: missing Sec-WebSocket-Key header.";
// The whole answer to an accepted upgrade: these lines, the accept value, CR LF, an empty line.
inline constexpr std::string_view switchingProtocols =
    "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: ";

// Loopback client
inline constexpr std::string_view serverNotRunningYet = "Server not running yet, skipping WebSocket initialization";
inline constexpr std::string_view attemptingWebSocketConnection = "Attempting WebSocket connection to: ";  // <url>
inline constexpr std::string_view receivedMessage = "Received message: ";                                  // <message>
inline constexpr std::string_view webSocketConnectionClosed = "WebSocket connection closed";
inline constexpr std::string_view webSocketConnectionFailed = "WebSocket connection failed: ";  // <error>

// Call history and file offers
inline constexpr std::string_view callHistoryFilePrefix = "call_history_";  // <local timestamp>.json
inline constexpr std::string_view callHistorySaved = "Call history received and saved";
inline constexpr std::string_view receivedCallHistory = "Received call history: ";  // <n> entries
inline constexpr std::string_view callHistoryEntries = " entries";
inline constexpr std::string_view errorProcessingCallHistory = "Error processing call history: ";         // <error>
inline constexpr std::string_view callHistoryNotAnObject = "The call history is not a JSON object but ";  // <kind>
inline constexpr std::string_view callsWithoutLength = "\"calls\" has no length: it is ";                 // <kind>
inline constexpr std::string_view offerNotAnObject = "The file offer is not a JSON object but ";          // <kind>
inline constexpr std::string_view offerWithoutFileList = "The file offer has no \"file_list_for_accept\" array";
inline constexpr std::string_view offerWithoutAndroidName = "The file offer has no \"android_name\" string";
// <index>: the element's position in "file_list_for_accept", from 0
inline constexpr std::string_view offeredFileWithoutName =
    "An offered file is not an object with a \"name\" string: element ";
inline constexpr std::string_view widgetNotMounted = R"({"status": "error", "message": "Widget not mounted"})";
inline constexpr std::string_view offerAnswered = R"({"status": "success"})";

// Discovery responder
inline constexpr std::string_view discoveryRequest = "Android here";
inline constexpr std::string_view discoveryReply = "Windows here";
inline constexpr std::string_view androidDeviceSuffix = " - Android Device";  // <ip> - Android Device
inline constexpr std::string_view listeningOn = "Listening on ";              // <interface> (<address>):<port>
// <interface> (<address>): <error>
inline constexpr std::string_view errorBindingToInterface = "Error binding to interface ";
inline constexpr std::string_view ignoredSelfIp = "Ignored self-IP: ";
inline constexpr std::string_view discoveredAndroidDevice = "Discovered Android device at: ";
inline constexpr std::string_view sentResponseToAndroid = "Sent response to Android at: ";
inline constexpr std::string_view errorSendingResponse = "Error sending response to Android: ";

// The window's actions: what reaches the log, and the texts the desktop page
// shows too. The window words what it shows itself (src/app, translated).
inline constexpr std::string_view errorOpeningFile = "Error opening file: ";
inline constexpr std::string_view errorSharingFile = "Error sharing file: ";
inline constexpr std::string_view fileDeleted = "File deleted successfully";
inline constexpr std::string_view errorDeletingFile = "Error deleting file: ";
inline constexpr std::string_view errorExtractingApk = "Error extracting APK: ";  // log line
inline constexpr std::string_view errorInOpenApkFolder = "Error in _openApkFolder: ";

// The desktop page's listener (on the loopback addresses only).
inline constexpr std::string_view desktopPortTaken = "Port ";                                  // <asked>
inline constexpr std::string_view desktopPortUsed = " is taken; the desktop page uses port ";  // <bound>
inline constexpr std::string_view errorStartingDesktopPage = "Cannot start the desktop page: ";

// Pairing (POST /pair and the key check), each the "error" of a JSON answer.
inline constexpr std::string_view notPaired =
    "This phone is not paired with this computer. Scan the code in Pelnor's window to pair it again.";
inline constexpr std::string_view tooManyTries = "Too many wrong tries from this address. Try again later.";
inline constexpr std::string_view pairingCodeRefused =
    "This pairing code is used or too old. Scan the code in Pelnor's window again.";
inline constexpr std::string_view pairBadRequest = "Expected a JSON object with a \"code\" and a \"name\".";
inline constexpr std::string_view pairBodyTooLarge = "The request is too large.";

// What the desktop shares with paired phones (plain-text answers).
inline constexpr std::string_view sharedForPairedOnly =
    "Only phones paired with this computer see what it shares. Scan the code in Pelnor's window to pair this phone.";
inline constexpr std::string_view sharedUnknown = "Nothing is shared under this name.";
inline constexpr std::string_view sharedGone = "No longer available on the computer.";
inline constexpr std::string_view sharedListBusy = "Too many pages are waiting for the shared list. Try again shortly.";
inline constexpr std::string_view rangeNotSatisfiable = "Range Not Satisfiable";

// Senders that are not paired (plain-text answers a sender's app may show).
inline constexpr std::string_view onlyPairedSenders =
    "This computer takes files and texts only from phones paired with it. Scan the code in Pelnor's window to "
    "pair this phone.";
inline constexpr std::string_view senderDeclined = "The person at this computer declined. Nothing was received.";
inline constexpr std::string_view questionsBusy =
    "This computer is already asking about other phones. Try again in a minute.";
inline constexpr std::string_view cannotAskSenders =
    "Phones that are not paired are received without asking: no window or desktop page is open to ask. Pair "
    "the phones, or choose Refuse for a server.";
inline constexpr std::string_view unknownUnpairedChoice =
    "Choose ask, receive or refuse for phones that are not paired";
// What a sender's question names in the pages and the Windows tray:
// "<address> wants to send <what>" (describeSending; the window words its own).
inline constexpr std::string_view aFile = "a file";
inline constexpr std::string_view aText = "a text";
inline constexpr std::string_view aCallHistory = "its call history";
inline constexpr std::string_view anOffer = "files: ";  // <names>

// Sharing with the paired phones: what the pages show of a refusal
// (describeRefusal; the window words its own).
inline constexpr std::string_view notAFileToShare = "Not a file that can be shared: ";  // <name>
inline constexpr std::string_view tooManyShared = "Remove some shared items first: at most 256 are shared at once.";
inline constexpr std::string_view noTextToShare = "There is no text to share.";
inline constexpr std::string_view textTooLongToShare = "The text is too long to share: at most 64 KB.";

}  // namespace pelnor::texts
