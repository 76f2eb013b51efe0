// replaced by the schedule library sources
