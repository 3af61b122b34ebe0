/*
 * Holds the product's outward web addresses as compile-time string constants, one per destination;
 * most point into the product site, and all but the host are full https URLs.
 */
#pragma once

namespace pennoxa::product_links {

// The bare host, without a scheme, unlike every other constant here.
inline constexpr const char* siteHost = "pennoxa.app";
inline constexpr const char* site = "https://pennoxa.app";
inline constexpr const char* maker = "https://vestrago.com";
inline constexpr const char* videoChannel = "https://www.youtube.com/@pennoxa";
inline constexpr const char* socialPage = "https://x.com/pennoxa";
inline constexpr const char* privacyPolicy = "https://pennoxa.app/privacy";
inline constexpr const char* userGuide = "https://pennoxa.app/guide";
inline constexpr const char* faq = "https://pennoxa.app/#faq";
inline constexpr const char* support = "https://pennoxa.app/support";
inline constexpr const char* eula = "https://pennoxa.app/eula";

} // namespace pennoxa::product_links
