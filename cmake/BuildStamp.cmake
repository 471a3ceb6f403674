# Writes the code version 1.0.B.R of this build into OUT: B is the number of days from
# 1 January 2000 to the build, R the seconds since that midnight halved (UTC). CMake's
# string(TIMESTAMP) honours SOURCE_DATE_EPOCH, which makes the stamp reproducible.
string(TIMESTAMP now "%s" UTC)
math(EXPR seconds_since_2000 "${now} - 946684800")
math(EXPR build "${seconds_since_2000} / 86400")
math(EXPR revision "(${seconds_since_2000} % 86400) / 2")
file(WRITE "${OUT}" "// Generated at build time by cmake/BuildStamp.cmake.
#include \"screens/code_version.hpp\"

qlx::CodeVersion BuildCodeVersion() { return {1, 0, ${build}, ${revision}}; }
")
