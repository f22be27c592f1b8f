# The fuzz targets, each with the library whose reader it drives beyond the core: read by the
# fuzzing build (fuzz/) and by the tests that replay the committed inputs (tests/fuzz_regress/).
set(korvella_fuzz_targets
    "fuzz_read_number|"
    "fuzz_read_whole_number|"
    "fuzz_flight|"
    "fuzz_run_control|"
    "fuzz_batch_line|korvella_design"
    "fuzz_flight_file|korvella_flightfile"
    "fuzz_overlay_csv|korvella_plotdata"
    "fuzz_envelope_parts|korvella_spread")
