! gfortran's RANDOM_NUMBER on a REAL*8 array, callable from C.
subroutine gfortran_fill(a, n) bind(c, name='gfortran_fill')
  use iso_c_binding
  integer(c_int), value :: n
  real(c_double) :: a(n)
  call random_number(a)
end subroutine
