-- wrk as one player of the online services: every request carries the player's token,
-- taken from TARGETSIX_BEARER ("PLAYER.SECRET"). At the end one line for front-bench:
-- requests, non-2xx answers, socket errors, the 50th and 99th percentile of the latency
-- and the run's length, in microseconds.
--   TARGETSIX_BEARER=p.s wrk -t2 -c32 -d5s -s wrk-bearer.lua https://127.0.0.1:PORT/v1/boards/global/me
local bearer = os.getenv("TARGETSIX_BEARER")
if bearer == nil or bearer == "" then
    error("set TARGETSIX_BEARER to PLAYER.SECRET")
end
wrk.headers["Authorization"] = "Bearer " .. bearer

done = function(summary, latency, requests)
    local e = summary.errors
    io.write(string.format("wrk-bearer: requests %d non2xx %d socket %d p50 %d p99 %d duration %d\n",
        summary.requests, e.status, e.connect + e.read + e.write + e.timeout,
        latency:percentile(50), latency:percentile(99), summary.duration))
end
