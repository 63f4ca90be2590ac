unit Good;

interface

const
  {* Documented. }
  Answer = 42;
  Other = 1;

implementation

end.
