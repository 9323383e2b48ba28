#!/usr/bin/env bash
# Placeholder until this stage lands.
exit 0
