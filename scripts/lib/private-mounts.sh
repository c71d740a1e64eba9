# Sourced by the scripts that mount inside a mount namespace of their own
# (scripts/in-wine-root, scripts/setup-wine-root).
#
#   private_mounts_or_say <who>   returns 0 where `unshare --mount
#                                 --propagation private` works (it is tried);
#                                 else says on standard error what the
#                                 machine lacks and returns 1
#
# NOTE: unshare makes every mount of the new namespace private by changing
# the propagation of "/" and all below it; the kernel refuses that (EINVAL:
# "cannot change root filesystem propagation: Invalid argument") where "/"
# is not a mount point, as in a chroot into a plain folder (where
# `mountpoint /` still says yes). Mounting without that step could reach the
# machine's own mount table through a shared mount, so the scripts do not.
private_mounts_or_say() {
  local said
  said=$(unshare --mount --propagation private true 2>&1) && return 0
  if [[ $said == *"root filesystem propagation"* ]]; then
    cat >&2 <<SAY
$1: cannot mount in a private mount namespace here ("$said"): the root
folder "/" is not a mount point, as in a chroot into a plain folder, and the
kernel then refuses to make mounts private. The Debian 13 root of the second
Wine needs those mounts. Make the chroot's folder a mount point before
entering it, outside the chroot: mount --bind <folder> <folder>, then chroot
into it again; or run in a container or on the machine itself.
SAY
  else
    echo "$1: cannot make a private mount namespace (unshare --mount, as root): $said" >&2
  fi
  return 1
}
