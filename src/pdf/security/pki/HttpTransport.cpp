/*
 * Runs HTTP, HTTPS and LDAP transfers on libcurl easy handles and connects them to the events of a
 * TPkiHandler. A request checks the scheme of its address, wraps the reply stream in a TSink with
 * a byte limit and gets a configured handle from NewHandle; libcurl then pushes the body through
 * WriteCapped into the stream. The handle keeps bare pointers to the sink and to other arguments,
 * so those must live until the transfer ends. Requests share no state here beyond the one-time
 * initialisation of libcurl.
 */
#include "pdf/security/pki/HttpTransport.h"

#include <curl/curl.h>
#include <openssl/pkcs7.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>

#include "pdf/security/PDF.PkiHandler.h"
#include "pdf/security/pki/KV_CertificateUtils.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Utils.h"

namespace vl {

namespace {

struct TCurlFree {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct TCurlListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Reaches WriteCapped as its user pointer. Overflow tells a body over the limit from a failed
// stream write, since libcurl reports both as the same write error.
struct TSink {
  TStream& Target;
  int64_t Limit;
  int64_t Written = 0;
  bool Overflow = false;
};

size_t WriteCapped(char* data, size_t size, size_t count, void* user) {
  auto& sink = *static_cast<TSink*>(user);
  const auto bytes = static_cast<int64_t>(size * count);
  // Comparing with the remaining room avoids a sum that could overflow. With Limit 100 and Written
  // 90, a block of 10 passes and a block of 11 is refused whole.
  if (bytes > sink.Limit - sink.Written) {  // ends the transfer with a write error
    sink.Overflow = true;
    return 0;
  }
  if (sink.Target.Write(data, bytes) != bytes) return 0;
  sink.Written += bytes;
  return static_cast<size_t>(bytes);
}

// Returns a handle with the shared limits, or null: one refused option drops the handle, so no
// transfer runs with a protocol or size restriction missing. ASink must outlive the handle, which
// stores its address. AProtocols governs the first address only; redirects have their own list.
std::unique_ptr<CURL, TCurlFree> NewHandle(const std::string& AUrl, TSink& ASink, const char* AProtocols = "http,https") {
  static std::once_flag initialised;
  // curl_global_init may not run in parallel with itself; call_once makes concurrent first
  // requests wait for it.
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, TCurlFree> handle(curl_easy_init());
  if (!handle) return handle;
  CURL* h = handle.get();
  bool set = curl_easy_setopt(h, CURLOPT_URL, AUrl.c_str()) == CURLE_OK &&
             curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, AProtocols) == CURLE_OK &&
             curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  set = set && curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, THttpTransport::kMaxRedirects) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, THttpTransport::kConnectTimeoutSeconds) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_TIMEOUT, THttpTransport::kTotalTimeoutSeconds) == CURLE_OK;
  // MAXFILESIZE_LARGE ends a transfer whose announced size is over the limit; WriteCapped catches
  // bodies that come without an announced size.
  set = set && curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(ASink.Limit)) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteCapped) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &ASink) == CURLE_OK;
  if (!set) handle.reset();
  return handle;
}

bool Perform(CURL* AHandle) {
  if (curl_easy_perform(AHandle) != CURLE_OK) return false;
  long code = 0;
  curl_easy_getinfo(AHandle, CURLINFO_RESPONSE_CODE, &code);
  // FAILONERROR already turns 400 and above into an error; this test also refuses whatever else is
  // outside 2xx, such as a 304.
  return code >= 200 && code < 300;
}

// The Content-Type header and the body on a handle, then the transfer.
bool PostBody(CURL* AHandle, std::string_view AContentType, std::string_view ABody) {
  // libcurl copies neither the header list nor the body, so the list is held here until Perform
  // has returned, and the callers use a handle for one post only. The explicit size lets the body
  // contain zero bytes.
  std::unique_ptr<curl_slist, TCurlListFree> headers(
      curl_slist_append(nullptr, ("Content-Type: " + std::string(AContentType)).c_str()));
  return headers && curl_easy_setopt(AHandle, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
         curl_easy_setopt(AHandle, CURLOPT_POSTFIELDS, ABody.data()) == CURLE_OK &&
         curl_easy_setopt(AHandle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ABody.size())) == CURLE_OK &&
         Perform(AHandle);
}

// libcurl's hook on the TLS context of a connection: the client certificate and its key go in.
CURLcode PresentClientCertificate(CURL*, void* AContext, void* AClient) {
  auto* context = static_cast<SSL_CTX*>(AContext);
  const auto& client = *static_cast<const TX509Certificate*>(AClient);
  const bool presented = SSL_CTX_use_certificate(context, client.Handle()) == 1 &&
                         SSL_CTX_use_PrivateKey(context, client.PrivateKey()) == 1 &&
                         SSL_CTX_check_private_key(context) == 1;
  return presented ? CURLE_OK : CURLE_SSL_CERTPROBLEM;
}

// Only the address is lowered, so the schemes must be passed in lower case.
bool StartsWithScheme(const UnicodeString& AUrl, std::initializer_list<std::string_view> ASchemes) {
  const std::string url = StringToUTF8(AUrl);
  return std::any_of(ASchemes.begin(), ASchemes.end(), [&](std::string_view scheme) {
    return url.size() >= scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  });
}

// The certificates of libcurl's text of LDAP entries (a tab, the attribute, "::" and Base64 for
// binary values), as the PKCS#7 certificate set in hexadecimal text that the hub answers.
RawByteString CertificateSet(const std::string& AEntries) {
  std::unique_ptr<PKCS7, decltype(&PKCS7_free)> set(PKCS7_new(), &PKCS7_free);
  // A signed-data structure without signers serves here as a plain container for certificates.
  if (!set || !PKCS7_set_type(set.get(), NID_pkcs7_signed) || !PKCS7_content_new(set.get(), NID_pkcs7_data)) return {};
  int count = 0;
  std::istringstream lines(AEntries);
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.find(":: ");
    // A line without the marker gets an empty attribute name and is skipped below, so colon + 3 is
    // never computed from npos.
    std::string attribute = line.substr(0, colon == std::string::npos ? 0 : colon);
    std::transform(attribute.begin(), attribute.end(), attribute.begin(), [](unsigned char c) { return std::tolower(c); });
    attribute.erase(0, attribute.find_first_not_of('\t'));
    // The prefix match also accepts names with an option, such as userCertificate;binary.
    if (attribute.rfind("usercertificate", 0) != 0 && attribute.rfind("cacertificate", 0) != 0) continue;
    const RawByteString der = Base64DecodeCertificate(line.substr(colon + 3), THttpTransport::kMaxAnswer);
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    std::unique_ptr<X509, decltype(&X509_free)> certificate(d2i_X509(nullptr, &bytes, static_cast<long>(der.size())),
                                                            &X509_free);
    // The set takes its own reference, so the local one can be freed in each round. A value that
    // does not decode is passed over and the others still make a set.
    if (certificate && PKCS7_add_certificate(set.get(), certificate.get())) ++count;
  }
  unsigned char* der = nullptr;
  const int length = count > 0 ? i2d_PKCS7(set.get(), &der) : 0;
  if (length <= 0) return {};
  const RawByteString hex = EncodeBinToHex(std::string_view(reinterpret_cast<char*>(der), static_cast<size_t>(length)));
  OPENSSL_free(der);
  return hex;
}

// A request over the limit becomes an empty text, which Post and PostAsClient refuse, so nothing
// is sent cut short.
std::string WholeStream(TStream& AStream, int64_t AMaxBytes) {
  if (AStream.GetSize() > AMaxBytes) return {};
  AStream.SetPosition(0);
  return AStream.ReadAll();
}

}  // namespace

bool THttpTransport::IsWebAddress(const UnicodeString& AUrl) { return StartsWithScheme(AUrl, {"http://", "https://"}); }

bool THttpTransport::IsDirectoryAddress(const UnicodeString& AUrl) {
  return StartsWithScheme(AUrl, {"ldap://", "ldaps://"});
}

bool THttpTransport::Search(const UnicodeString& AUrl, TStream& AReply, int64_t AMaxBytes) {
  if (!IsDirectoryAddress(AUrl)) return false;
  TSink sink{AReply, AMaxBytes};
  auto handle = NewHandle(StringToUTF8(AUrl), sink, "ldap,ldaps");
  // Perform is not used because LDAP has no HTTP status, and its 2xx test would fail.
  return handle && curl_easy_perform(handle.get()) == CURLE_OK;
}

bool THttpTransport::Get(const UnicodeString& AUrl, TStream& AReply, int64_t AMaxBytes) {
  if (!IsWebAddress(AUrl)) return false;
  TSink sink{AReply, AMaxBytes};
  auto handle = NewHandle(StringToUTF8(AUrl), sink);
  return handle && Perform(handle.get());
}

namespace {

// Keeps the reason phrase of the last status line, the one of the final answer after redirects.
size_t KeepReason(char* data, size_t size, size_t count, void* user) {
  const std::string_view line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    auto& reason = *static_cast<std::string*>(user);
    const size_t code = line.find(' ');
    // In "HTTP/1.1 404 Not Found" the blanks are at 8 and 12, and the text from 13 on is kept.
    // HTTP/2 carries no phrase, which leaves the reason empty.
    const size_t text = code == std::string_view::npos ? code : line.find(' ', code + 1);
    reason = text == std::string_view::npos ? std::string() : std::string(line.substr(text + 1));
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  }
  return size * count;
}

// A nonzero result aborts the transfer. libcurl calls this at intervals, and only while NOPROGRESS
// is 0, so a stop takes effect shortly after the flag changes and not at once.
int StopRequested(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

bool THttpTransport::GetAnswer(const UnicodeString& AUrl, THttpAnswer& AAnswer, int64_t AMaxBytes, long ATimeoutMs,
                               const std::atomic<bool>& AStop) {
  AAnswer = {};
  if (!IsWebAddress(AUrl)) {
    AAnswer.Error = "unsupported address";
    return false;
  }
  TMemoryStream body;
  TSink sink{body, AMaxBytes};
  auto handle = NewHandle(StringToUTF8(AUrl), sink);
  CURL* h = handle.get();
  // Several of these replace values from NewHandle: with FAILONERROR off, a 404 arrives with its
  // body, and the millisecond timeouts take over from those in seconds. KeepReason writes into
  // AAnswer.Reason during the transfer, so AAnswer must stay in place until it ends.
  const bool set = h && curl_easy_setopt(h, CURLOPT_FAILONERROR, 0L) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, ATimeoutMs) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ATimeoutMs) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &KeepReason) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_HEADERDATA, &AAnswer.Reason) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &StopRequested) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_XFERINFODATA, &AStop) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
  if (!set) {
    AAnswer.Error = "the transfer could not be set up";
    return false;
  }
  const CURLcode result = curl_easy_perform(h);
  if (result != CURLE_OK) {
    // Too large an answer shows in two ways: Overflow when the received bytes passed the limit,
    // FILESIZE_EXCEEDED when the announced length already did. A stop through AStop gets libcurl's
    // own text.
    AAnswer.Error = sink.Overflow || result == CURLE_FILESIZE_EXCEEDED
                        ? "the answer exceeds " + std::to_string(AMaxBytes) + " bytes"
                        : curl_easy_strerror(result);
    return false;
  }
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &AAnswer.StatusCode);
  AAnswer.Body = std::move(body.Data());
  return true;
}

bool THttpTransport::Post(const UnicodeString& AUrl, std::string_view AContentType, std::string_view ABody,
                          TStream& AReply, int64_t AMaxBytes) {
  if (!IsWebAddress(AUrl) || ABody.empty()) return false;
  TSink sink{AReply, AMaxBytes};
  auto handle = NewHandle(StringToUTF8(AUrl), sink);
  return handle && PostBody(handle.get(), AContentType, ABody);
}

bool THttpTransport::PostAsClient(const UnicodeString& AUrl, std::string_view AContentType, std::string_view ABody,
                                  TStream& AReply, int64_t AMaxBytes, const TX509Certificate& AClient,
                                  const UnicodeString& ACertificateAuthorities) {
  if (!StartsWithScheme(AUrl, {"https://"}) || ABody.empty() || !AClient.HasPrivateKey()) return false;
  TSink sink{AReply, AMaxBytes};
  auto handle = NewHandle(StringToUTF8(AUrl), sink, "https");
  if (!handle) return false;
  CURL* h = handle.get();
  const std::string authorities = StringToUTF8(ACertificateAuthorities);
  // Replaces the redirect list set by NewHandle, so that a redirect cannot lead the request out of
  // TLS.
  bool set = curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
             curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &PresentClientCertificate) == CURLE_OK &&
             curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &AClient) == CURLE_OK;
  // An empty path must not be set, since it would displace libcurl's default bundle.
  if (!authorities.empty()) set = set && curl_easy_setopt(h, CURLOPT_CAINFO, authorities.c_str()) == CURLE_OK;
  return set && PostBody(h, AContentType, ABody);
}

// The handlers hold copies of the two settings, so a setter called after Bind has no effect until
// Bind runs again. The OCSP and time-stamp handlers collect the answer in memory and write it to
// the reply only on success, because a failed transfer can leave part of an answer behind.
void THttpTransport::Bind(TPkiHandler& AHub) const {
  AHub.SetOnOcspResponseNeeded([](const UnicodeString& url, TStream& request, TStream& reply) {
    TMemoryStream answer;
    if (Post(url, "application/ocsp-request", WholeStream(request, kMaxAnswer), answer, kMaxAnswer))
      reply.WriteString(answer.Data());
  });
  AHub.SetOnCrlNeeded([](const UnicodeString& url, const UnicodeString& target, bool& success) {
    success = false;
    if (!IsWebAddress(url)) return;
    try {
      // The list goes straight to the file and not through memory, as it may reach 64 MiB. A
      // failed transfer empties the file so that no partial list stays in it, and an empty answer
      // counts as a failure.
      TFileStream file(target, TFileMode::fmCreate, 0600);
      success = Get(url, file, kMaxCrl) && file.GetSize() > 0;
      if (!success) file.SetSize(0);
    } catch (const EStreamError&) {
      success = false;
    }
  });
  AHub.SetOnCertificateNeeded([](const UnicodeString& url, RawByteString& certificates, bool& success) {
    TMemoryStream entries;
    certificates = Search(url, entries, kMaxAnswer) ? CertificateSet(entries.Data()) : RawByteString();
    success = !certificates.empty();
  });
  AHub.SetOnClientAuthTimeStampNeeded([authorities = FCertificateAuthorities](
                                          const UnicodeString& url, const TX509Certificate& client, TStream& request,
                                          TStream& reply, bool& succeeded) {
    TMemoryStream answer;
    succeeded = PostAsClient(url, "application/timestamp-query", WholeStream(request, kMaxAnswer), answer, kMaxAnswer,
                             client, authorities);
    if (succeeded) reply.WriteString(answer.Data());
  });
  // With no time-stamp address set, Post refuses the empty one and the request ends with succeeded
  // false.
  AHub.SetOnTimeStampNeeded([tsa = FTimeStampUrl](TObject*, TStream& request, TStream& reply, bool& succeeded) {
    TMemoryStream answer;
    succeeded = Post(tsa, "application/timestamp-query", WholeStream(request, kMaxAnswer), answer, kMaxAnswer);
    if (succeeded) reply.WriteString(answer.Data());
  });
}

}  // namespace vl
