/*
 * Gives each kind of server search its own category string, which a searcher passes to handleError
 * along with the request's name, so failures can be told apart by kind.
 */
#pragma once

// Log categories of the server-side searchers.
namespace cvd::search::logcat {

inline constexpr const char* Organizations = "search::organizations";
inline constexpr const char* Users = "search::users";
inline constexpr const char* Messages = "search::messages";
inline constexpr const char* Locations = "search::locations";
inline constexpr const char* Businesses = "search::businesses";
inline constexpr const char* Bots = "search::bots";
inline constexpr const char* Meetings = "search::meetings";

} // namespace cvd::search::logcat
