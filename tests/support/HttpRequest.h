#pragma once

// One bare HTTP request over libcurl, for what a sync test does on a server behind the
// program's back (an event put there by another program, a calendar made, a proxy's rules).

#include "ServerProcess.h"

#include <curl/curl.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace sync_test {

struct THttpReply {
    long Status = 0; // 0: no answer at all
    std::string Body;
};

inline THttpReply Request(const std::string& AMethod, const std::string& AUrl,
                          const std::string& ABody = {},
                          const std::vector<std::string>& AHeaders = {},
                          const std::string& AUser = TServerProcess::User,
                          const std::string& APassword = TServerProcess::Password) {
    CURL* curl = curl_easy_init();
    THttpReply reply;
    curl_easy_setopt(curl, CURLOPT_URL, AUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, AMethod.c_str());
    curl_easy_setopt(curl, CURLOPT_USERNAME, AUser.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, APassword.c_str());
    if (!ABody.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, ABody.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(ABody.size()));
    }
    curl_slist* headers = nullptr;
    for (const std::string& header : AHeaders)
        headers = curl_slist_append(headers, header.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION,
        +[](char* AData, std::size_t ASize, std::size_t ACount, void* AUser) {
            static_cast<std::string*>(AUser)->append(AData, ASize * ACount);
            return ASize * ACount;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.Body);
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.Status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

// Makes an empty calendar collection at the address.
inline void MakeCalendar(const std::string& AUrl) {
    const THttpReply reply = Request("MKCALENDAR", AUrl);
    if (reply.Status != 201)
        throw std::runtime_error("MKCALENDAR " + AUrl + ": " + std::to_string(reply.Status));
}

} // namespace sync_test
