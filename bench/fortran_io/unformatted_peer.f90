! The peer of the unformatted-records benchmark: 1,000,000 records of 100
! REAL*8 (one array item per WRITE statement) to the file named by the
! first argument, then the same records read back, one READ each; the file
! deleted. Prints the nanoseconds per record of the write and of the read,
! then the count of records read back other than written.
program unformatted_peer
  implicit none
  integer, parameter :: n = 1000000
  character(len=400) :: name
  real(8) :: a(100), b(100)
  integer :: i, j, differ
  integer(8) :: start
  call get_command_argument(1, name)
  do j = 1, 100
     a(j) = j * 0.5d0
  end do
  call system_clock(start)
  open (10, file=trim(name), form='unformatted', status='replace')
  do i = 1, n
     a(1) = i
     write (10) a
  end do
  close (10)
  call report(start)
  differ = 0
  call system_clock(start)
  open (10, file=trim(name), form='unformatted', status='old')
  do i = 1, n
     read (10) b
     if (b(1) /= i .or. b(100) /= 50.0d0) differ = differ + 1
  end do
  close (10, status='delete')
  call report(start)
  print '(I0)', differ

contains

  include 'peer_report.inc'

end program unformatted_peer
