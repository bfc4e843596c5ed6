#pragma once
// The login's idle and maximum time as both front ends take them: in
// minutes ("[Login] IdleMinutes" and "MaxMinutes", `qvn login --idle` and
// `--max`), 0 meaning no limit; handed to LOGINLIFETIME in seconds.

// Seconds in `minutes`, at most a year. The tests set QV_TEST_LOGIN_SECONDS=1
// in the environment so that a minute lasts one second and they wait
// seconds, not minutes; nothing else should.
unsigned LoginLimitSeconds(long minutes);
